#pragma once

#include "platform/Shell.h"

// Opens addresses and folders with the desktop's own programs.
class QtShell : public Shell {
public:
    bool openUrl(const QString& address) override;
    bool openFolder(const QString& path) override;
};

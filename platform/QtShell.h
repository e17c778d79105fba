#pragma once

#include "platform/Shell.h"

// Opens addresses and folders with the desktop's own programs.
class QtShell : public Shell {
public:
    void openUrl(const QString& address) override;
    void openFolder(const QString& path) override;
};

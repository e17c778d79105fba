#pragma once

#include <QString>

// The desktop shell: web pages and folders open in the user's own programs.
// Each call returns false when the desktop could not open what was asked.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString& address) = 0;
    virtual bool openFolder(const QString& path) = 0;
};

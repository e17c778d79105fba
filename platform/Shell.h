#pragma once

#include <QString>

// The desktop shell: web pages and folders open in the user's own programs.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openUrl(const QString& address) = 0;
    virtual void openFolder(const QString& path) = 0;
};

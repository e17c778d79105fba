#pragma once

#include <QString>
#include <functional>

// The desktop shell: web pages and folders open in the user's own programs.
// Each call returns false when the desktop could not open what was asked at once; a failure the
// desktop reports only later (its opener ended with an error) calls `failedLater` on the window's
// thread instead.
class Shell {
public:
    using LateFailure = std::function<void()>;

    virtual ~Shell() = default;
    virtual bool openUrl(const QString& address, LateFailure failedLater = {}) = 0;
    virtual bool openFolder(const QString& path, LateFailure failedLater = {}) = 0;
};

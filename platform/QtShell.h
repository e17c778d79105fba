#pragma once

#include "platform/Shell.h"

class QUrl;

// Opens addresses and folders with the desktop's own programs: through `opener` ("xdg-open") when
// it is on the PATH, so its exit status tells whether anything took the address, else through
// QDesktopServices.
class QtShell : public Shell {
public:
    explicit QtShell(QString opener = QStringLiteral("xdg-open"));

    bool openUrl(const QString& address, LateFailure failedLater = {}) override;
    bool openFolder(const QString& path, LateFailure failedLater = {}) override;

private:
    bool open(const QUrl& url, LateFailure failedLater);

    QString m_opener;
};

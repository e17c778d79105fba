#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QUrl>

void QtShell::openUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void QtShell::openFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QUrl>

bool QtShell::openUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

bool QtShell::openFolder(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

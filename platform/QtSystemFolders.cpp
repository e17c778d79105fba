/*
 * Reports the program, temporary, desktop and home folders as Qt gives them, each stripped of
 * trailing slashes so callers can append "/name" directly, while the root stays "/".
 */
#include "platform/QtSystemFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString withoutTrailingSeparator(QString path)
{
    // The size check keeps the root intact, e.g. "/tmp/" gives "/tmp" and "/" stays "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString QtSystemFolders::programFolder() const
{
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString QtSystemFolders::tempFolder() const
{
    return withoutTrailingSeparator(QDir::tempPath());
}

QString QtSystemFolders::desktopFolder() const
{
    return withoutTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString QtSystemFolders::homeFolder() const
{
    return withoutTrailingSeparator(QDir::homePath());
}

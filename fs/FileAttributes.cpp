/*
 * Builds attribute bits for a path from stat, which follows links, and from the last name in the
 * path.
 */
#include "fs/FileAttributes.h"

#include "fs/FileWorkWatch.h"

#include <QFile>
#include <sys/stat.h>

namespace {
QString lastName(QString path)
{
    // Trailing slashes are dropped except for a lone "/": "/a/.b/" gives ".b".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

int fileAttributes(const QString& path)
{
    noteFileWork("fileAttributes");
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    int attributes = 0;
    if (lastName(path).startsWith(QLatin1Char('.')))
        attributes |= kAttrHidden;
    // Folders stop here and get no archive or read-only bit.
    if (S_ISDIR(info.st_mode))
        return attributes | kAttrFolder;
    if (S_ISREG(info.st_mode))
        attributes |= kAttrArchive;
    // Example: a regular file ".rc" with mode 0444 gives hidden 2 + archive 32 + read-only 1 = 35.
    if ((info.st_mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    return attributes;
}

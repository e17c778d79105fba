/*
 * Path tests over stat and lstat, plus string helpers that never touch the disk. fileExists,
 * isRegularFile and folderExists follow links; pathIsTaken looks at the link itself. quietDelete
 * retries once after making a regular file owner-writable.
 */
#include "fs/PathHelpers.h"

#include "fs/FileWorkWatch.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1Char kSeparator('/');

bool statPath(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// One left-to-right pass: each non-overlapping "//" becomes "/".
QString collapseDoubledSeparators(QString text)
{
    return text.replace(QStringLiteral("//"), QStringLiteral("/"));
}
} // namespace

bool fileExists(const QString& path)
{
    noteFileWork("fileExists");
    struct stat info;
    return statPath(path, info);
}

bool isRegularFile(const QString& path)
{
    noteFileWork("isRegularFile");
    // Wildcards are rejected before stat, so a pattern such as "*.txt" is never taken as an
    // existing file of that literal name.
    if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    struct stat info;
    return statPath(path, info) && S_ISREG(info.st_mode);
}

bool pathIsTaken(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool folderExists(const QString& path)
{
    noteFileWork("folderExists");
    struct stat info;
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

QString folderPart(const QString& path)
{
    // lastIndexOf gives -1 when there is no separator, so left(0) yields an empty folder here and
    // mid(0) in namePart yields the whole text.
    return path.left(path.lastIndexOf(kSeparator) + 1);
}

QString namePart(const QString& path)
{
    return path.mid(path.lastIndexOf(kSeparator) + 1);
}

QString fileInFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(kSeparator))
        return folder + name;
    return folder + kSeparator + name;
}

QString cleanPath(const QString& path)
{
    // A relative path only has its doubled separators collapsed. For an absolute one the leading
    // run is skipped first, so "///a//b" becomes "/a/b".
    if (!path.startsWith(kSeparator))
        return collapseDoubledSeparators(path);
    qsizetype restStart = 1;
    while (restStart < path.size() && path.at(restStart) == kSeparator)
        ++restStart;
    return kSeparator + collapseDoubledSeparators(path.mid(restStart));
}

void quietDelete(const QString& path)
{
    noteFileWork("quietDelete");
    if (path.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    if (::unlink(encoded.constData()) == 0)
        return;
    // Unlinking does not depend on the file's own write permission; making it writable is
    // the last thing that could still help (some file systems refuse read-only files).
    struct stat info;
    // This uses lstat, so a symbolic link is never made writable through itself; folders and other
    // types are left alone.
    if (::lstat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::chmod(encoded.constData(), info.st_mode | S_IWUSR);
        ::unlink(encoded.constData());
    }
}

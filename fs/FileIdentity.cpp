/*
 * Takes a snapshot of a file's stat record and compares snapshots in three widening steps.
 * sameFileAs checks device and inode, contentUnchangedFrom adds size and modification time, and
 * unchangedFrom adds change time on top of that. Every comparison is false when either side is
 * invalid, which is what `of` returns for an empty path or one stat cannot read.
 */
#include "fs/FileIdentity.h"

#include "fs/FileWorkWatch.h"

#include <QFile>

namespace {
bool sameTime(const timespec& a, const timespec& b)
{
    // Both fields are compared, since two writes within the same second differ only in tv_nsec.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

FileIdentity FileIdentity::of(const QString& path)
{
    noteFileWork("FileIdentity::of");
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return fromStat(info);
}

FileIdentity FileIdentity::fromStat(const struct stat& info)
{
    FileIdentity identity;
    identity.valid = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    identity.accessed = info.st_atim;
    return identity;
}

bool FileIdentity::sameFileAs(const FileIdentity& other) const
{
    return valid && other.valid && device == other.device && inode == other.inode;
}

bool FileIdentity::contentUnchangedFrom(const FileIdentity& earlier) const
{
    return sameFileAs(earlier) && size == earlier.size && sameTime(modified, earlier.modified);
}

bool FileIdentity::unchangedFrom(const FileIdentity& earlier) const
{
    return contentUnchangedFrom(earlier) && sameTime(changed, earlier.changed);
}

/*
 * Descends from the opened root one folder at a time with openat, each step relative to the
 * descriptor of the folder above, so no path below the root is looked up by name again. Dot and
 * dot-dot parts are refused with EINVAL. A failed step records its errno, or ELOOP and the path
 * reached when the entry there is a symbolic link.
 */
#include "fs/FolderBeneath.h"

#include "fs/FileWorkWatch.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The next folder below `parent`; with O_NOFOLLOW a link fails with ELOOP, or
// with ENOTDIR when O_DIRECTORY is checked first.
int openStep(int parent, const QByteArray& name, bool create)
{
    int fd = ::openat(parent, name.constData(), kFolderFlags | O_NOFOLLOW);
    // Only a missing entry is created. If mkdirat loses a race to another creator (EEXIST), the
    // code still opens what is there, again without following a link.
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(parent, name.constData(), kFolderFlags | O_NOFOLLOW);
    }
    return fd;
}

bool isLink(int parent, const QByteArray& name)
{
    struct stat info;
    return ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

FolderBeneath openFolderBeneath(const QString& root, const QString& relative, bool create)
{
    noteFileWork("openFolderBeneath");
    FolderBeneath result;
    result.folder = FileDescriptor(::open(QFile::encodeName(root).constData(), kFolderFlags));
    if (!result.isOpen()) {
        result.error = errno;
        return result;
    }
    QString reached = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            result.folder = FileDescriptor();
            result.error = EINVAL;
            return result;
        }
        // `reached` tracks the descent for the report: root "/data/" with parts "a" and "b" gives
        // "/data/a", then "/data/a/b", never a doubled slash.
        reached += (reached.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
        const QByteArray name = QFile::encodeName(part);
        FileDescriptor next(openStep(result.folder.get(), name, create));
        if (!next.isOpen()) {
            result.error = errno;
            if (isLink(result.folder.get(), name)) {
                result.error = ELOOP;
                result.linkInTheWay = reached;
            }
            result.folder = FileDescriptor();
            return result;
        }
        result.folder = std::move(next);
    }
    return result;
}

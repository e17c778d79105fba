#include "fs/PathHelpers.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>

namespace {
bool isReadOnlyExisting(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0;
}

bool copyContents(QFile& source, QFile& target)
{
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return target.flush();
}
} // namespace

void quietCopy(const QString& src, const QString& dst)
{
    // A named pipe or device would block or never end; a read-only destination is refused
    // like an overwrite of a read-only file.
    if (!isRegularFile(src) || dst.isEmpty() || isReadOnlyExisting(dst))
        return;
    QFile source(src);
    if (!source.open(QIODevice::ReadOnly))
        return;
    // A short hidden name beside dst, so a long dst name cannot make it too long.
    QTemporaryFile beside(folderPart(dst) + QStringLiteral(".velmora-copy-XXXXXX"));
    if (!beside.open() || !copyContents(source, beside))
        return;
    beside.setPermissions(source.permissions());
    beside.close();
    if (std::rename(QFile::encodeName(beside.fileName()).constData(), QFile::encodeName(dst).constData())
        == 0)
        beside.setAutoRemove(false);
}

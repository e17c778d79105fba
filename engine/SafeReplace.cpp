/*
 * Implements replaceFileSafely. The source is copied in 1 MiB chunks into a temporary file in the
 * destination's folder and forced to disk. It gets the destination's mode bits, then it is renamed
 * over the destination, and the folder is synced so the rename itself is stored. Placing the
 * temporary file in that folder keeps the rename on one file system. Until the rename succeeds,
 * QTemporaryFile deletes the temporary file on any early return.
 */
#include "engine/SafeReplace.h"

#include "fs/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Mode bits for the new file: those of the file it replaces, else the usual ones.
mode_t modeFor(const QString& destination)
{
    struct stat info;
    if (::stat(QFile::encodeName(destination).constData(), &info) == 0)
        return info.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
    // umask of 022, the mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool copyBytes(QFile& from, QFileDevice& to)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunkBytes);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError)
            return false;
        if (to.write(chunk) != chunk.size())
            return false;
    }
    // Syncing before the rename means the destination never names data that is not yet on disk.
    return to.flush() && ::fsync(to.handle()) == 0;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool replaceFileSafely(const QString& source, const QString& destination, QString* error)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (!isRegularFile(source))
        return fail(error, QStringLiteral("The reduced file is missing."));
    if (!folderExists(folderPart(destination)) && !folderExists(folder))
        return fail(error, QStringLiteral("The destination folder does not exist."));
    const QFileInfo existing(destination);
    if (existing.isDir())
        return fail(error, QStringLiteral("The destination is a folder."));

    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return fail(error, from.errorString());
    QTemporaryFile temporary(folder + QStringLiteral("/.velmora-save-XXXXXX"));
    if (!temporary.open())
        return fail(error, temporary.errorString());
    if (!copyBytes(from, temporary))
        return fail(error, temporary.errorString());
    if (::fchmod(temporary.handle(), modeFor(destination)) != 0)
        return fail(error, QStringLiteral("The file permissions could not be set."));
    temporary.close();
    if (std::rename(
            QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(destination).constData())
        != 0)
        return fail(error, QStringLiteral("The file could not be replaced."));
    // Turned off because the temporary name no longer exists after the rename.
    temporary.setAutoRemove(false);
    syncFolder(folder);
    return true;
}

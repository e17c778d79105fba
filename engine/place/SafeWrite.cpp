#include "engine/place/SafeWrite.h"

#include "fs/FileDescriptor.h"
#include "fs/FileWorkWatch.h"
#include "fs/FolderBeneath.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunkBytes = 1 << 20;
constexpr int kNameAttempts = 100;

WriteResult failed(WriteFailure failure, const QString& detail = QString())
{
    return { failure, detail, {} };
}

WriteResult failedWithError(int error)
{
    return failed(failureForError(error), QString::fromLocal8Bit(std::strerror(error)));
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// 0 on success, else the errno of the failing read or write.
int copyBytes(int from, int to)
{
    std::vector<char> buffer(kChunkBytes);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (!writeAll(to, buffer.data(), static_cast<size_t>(got)))
            return errno ? errno : EIO;
    }
}

// A new, empty, private file in the folder, with its name.
FileDescriptor createTemporary(int folder, QByteArray& name)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = ".velmora-save-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd
            = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return FileDescriptor(fd);
    }
    errno = EEXIST;
    return FileDescriptor();
}

// Moves the finished temporary file to the destination; 0 or an errno.
int moveIntoPlace(int folder, const QByteArray& temporary, const QByteArray& name, WriteMode mode)
{
    if (mode == WriteMode::Replace)
        return ::renameat(folder, temporary.constData(), folder, name.constData()) == 0 ? 0 : errno;
    if (::renameat2(folder, temporary.constData(), folder, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename: a hard link never replaces either.
    if (::linkat(folder, temporary.constData(), folder, name.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, temporary.constData(), 0);
    return 0;
}

// The destination's folder, opened below the request's root.
FolderBeneath openDestinationFolder(const SafeWriteRequest& request)
{
    const QString folder = folderPart(request.destination);
    const QString root = request.root.isEmpty() ? folder : request.root;
    QString withSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!folder.startsWith(withSlash) && folder != withSlash)
        return openFolderBeneath(folder, QString(), false);
    return openFolderBeneath(root, folder.mid(withSlash.size()), !request.root.isEmpty());
}

WriteResult folderFailure(const FolderBeneath& opened)
{
    if (opened.error == ELOOP && !opened.linkInTheWay.isEmpty())
        return failed(WriteFailure::LinkInTheWay, opened.linkInTheWay);
    if (opened.error == ENOENT || opened.error == ENOTDIR)
        return failed(WriteFailure::FolderMissing);
    return failedWithError(opened.error);
}

// Writes the temporary file whole and gives it its attributes; 0 or an errno,
// or a refusal in `refusal`.
int fillTemporary(
    int input, int output, mode_t permissions, const SafeWriteRequest& request, WriteProblem& refusal)
{
    int error = copyBytes(input, output);
    if (!error && ::fchmod(output, permissions) != 0)
        error = errno;
    if (!error && request.finish)
        refusal = request.finish(output);
    if (!error && refusal.none() && ::fsync(output) != 0)
        error = errno;
    return error;
}

// The umask from the kernel's status of this process; umask() itself would have to change it to read
// it, which races with every thread that creates a file meanwhile.
mode_t readUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8) & 0777);
        }
    }
    return 022;
}

} // namespace

mode_t newFileMode()
{
    static const mode_t mode = 0666 & ~readUmask();
    return mode;
}

WriteFailure failureForError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return WriteFailure::NoPermission;
    case EROFS:
        return WriteFailure::ReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT:
        return WriteFailure::DiskFull;
    case ENOENT:
    case ENOTDIR:
        return WriteFailure::FolderMissing;
    case EEXIST:
        return WriteFailure::Exists;
    case EISDIR:
        return WriteFailure::FolderInTheWay;
    default:
        return WriteFailure::Other;
    }
}

WriteResult writeFileSafely(const QString& source, const QString& destination, WriteMode mode)
{
    SafeWriteRequest request;
    request.source = source;
    request.destination = destination;
    request.mode = mode;
    return writeFileSafely(request);
}

WriteResult writeFileSafely(const SafeWriteRequest& request)
{
    noteFileWork("writeFileSafely");
    struct stat info;
    FileDescriptor input(::open(QFile::encodeName(request.source).constData(), O_RDONLY | O_CLOEXEC));
    if (!input.isOpen() || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return failed(WriteFailure::SourceMissing);
    const FolderBeneath folder = openDestinationFolder(request);
    if (!folder.isOpen())
        return folderFailure(folder);
    const int folderFd = folder.folder.get();
    const QByteArray name = QFile::encodeName(namePart(request.destination));
    const bool exists = ::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return failed(WriteFailure::FolderInTheWay);
    if (exists && request.mode == WriteMode::NewFileOnly)
        return failed(WriteFailure::Exists);
    const mode_t permissions = exists && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : newFileMode();

    QByteArray temporary;
    FileDescriptor output = createTemporary(folderFd, temporary);
    if (!output.isOpen())
        return failedWithError(errno);
    WriteProblem refusal;
    int error = fillTemporary(input.get(), output.get(), permissions, request, refusal);
    if (output.closeNow() != 0 && !error)
        error = errno;
    if (!error && refusal.none() && request.lastCheck)
        refusal = request.lastCheck(folderFd, name);
    if (!error && refusal.none())
        error = moveIntoPlace(folderFd, temporary, name, request.mode);
    if (error || !refusal.none()) {
        ::unlinkat(folderFd, temporary.constData(), 0);
        if (error)
            return failedWithError(error);
        WriteResult result = failed(WriteFailure::Refused);
        result.refusal = refusal;
        return result;
    }
    if (request.syncFolder)
        ::fsync(folderFd);
    return {};
}

#include "engine/place/SafeWrite.h"

#include "engine/place/SaveTemporary.h"
#include "fs/CarryAttributes.h"
#include "fs/FileDescriptor.h"
#include "fs/FileIdentity.h"
#include "fs/FileWorkWatch.h"
#include "fs/FolderBeneath.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunkBytes = 1 << 20;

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

// Moves the finished temporary file to the free name; 0 or an errno (EEXIST when it is taken).
int moveToFreeName(int folder, SaveTemporary& temporary, const QByteArray& name)
{
    if (temporary.name().isEmpty())
        return temporary.linkAs(name);
    const QByteArray& from = temporary.name();
    if (::renameat2(folder, from.constData(), folder, name.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // File systems without the no-replace rename: a hard link never replaces either.
        if (::linkat(folder, from.constData(), folder, name.constData(), 0) != 0)
            return errno;
        ::unlinkat(folder, from.constData(), 0);
    }
    temporary.forgetName();
    return 0;
}

WriteProblem problem(PlaceReason reason)
{
    return { reason, QString(), 0 };
}

// The file open as `fd` is the one at `name`.
bool isAt(int fd, int folder, const QByteArray& name)
{
    struct stat held;
    struct stat atName;
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0
        && FileIdentity::fromStat(held).sameFileAs(FileIdentity::fromStat(atName));
}

// Where the file system cannot exchange two names: a plain rename, and the replaced file checked
// after it, when nothing can be undone any more (said, never reported as a clean replace).
int replaceByRename(int folder, SaveTemporary& temporary, const QByteArray& name, int replaced,
    const SafeWriteRequest& request, WriteProblem& refusal)
{
    if (::renameat(folder, temporary.name().constData(), folder, name.constData()) != 0)
        return errno;
    temporary.forgetName();
    if (request.replacedCheck && (replaced < 0 || !request.replacedCheck(replaced).none()))
        refusal = problem(PlaceReason::ChangedWhileReplaced);
    return 0;
}

// The checked file is put back at its name: the new one is left at the temporary name, to be
// discarded; 0 or an errno.
int putBack(int folder, SaveTemporary& temporary, const QByteArray& name)
{
    if (::renameat2(folder, temporary.name().constData(), folder, name.constData(), RENAME_EXCHANGE) == 0)
        return 0;
    // Over the new file, then.
    const int error
        = ::renameat(folder, temporary.name().constData(), folder, name.constData()) == 0 ? 0 : errno;
    temporary.forgetName();
    return error;
}

// Exchanges the finished temporary file with the file at `name`, then checks that file where it
// went: one changed in the meantime (an edit landing during the exchange) is put back. 0 or an errno;
// a check that says no in `refusal`.
int replaceAtName(int folder, SaveTemporary& temporary, const QByteArray& name,
    const SafeWriteRequest& request, WriteProblem& refusal)
{
    if (const int error = temporary.giveTemporaryName())
        return error;
    // Locked while it has the temporary name, so that no sweep takes it for a dead save's file.
    const FileDescriptor replaced(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (replaced.isOpen())
        ::flock(replaced.get(), LOCK_EX | LOCK_NB);
    if (::renameat2(folder, temporary.name().constData(), folder, name.constData(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        if (error == EINVAL || error == ENOSYS)
            return replaceByRename(folder, temporary, name, replaced.get(), request, refusal);
        if (error != ENOENT)
            return error;
        // The file to replace is gone: for a checked one that is a change, else the file is new.
        if (!request.replacedCheck)
            return moveToFreeName(folder, temporary, name);
        refusal = problem(PlaceReason::ChangedSinceReduced);
        return 0;
    }
    noteFileWork("writeFileSafely:exchanged");
    WriteProblem changed;
    if (request.replacedCheck) {
        changed = replaced.isOpen() && isAt(replaced.get(), folder, temporary.name())
            ? request.replacedCheck(replaced.get())
            : problem(PlaceReason::ChangedSinceReduced);
    }
    if (changed.none()) {
        ::unlinkat(folder, temporary.name().constData(), 0);
        temporary.forgetName();
        return 0;
    }
    const int error = putBack(folder, temporary, name);
    if (!error)
        refusal = changed;
    return error;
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
// or a refusal in `refusal`. The permission bits a replaced file keeps are read back last: the kernel
// drops a set-id bit without an error where the process may not set it.
int fillTemporary(
    int input, int output, mode_t permissions, const SafeWriteRequest& request, WriteProblem& refusal)
{
    int error = copyBytes(input, output);
    if (!error && ::fchmod(output, permissions) != 0)
        error = errno;
    if (!error && request.finish)
        refusal = request.finish(output);
    if (!error && refusal.none() && request.mode == WriteMode::Replace) {
        const QString lost = permissionsKept(output, permissions);
        if (!lost.isEmpty())
            refusal = { PlaceReason::AttributesNotKept, lost, 0 };
    }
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

    removeDeadTemporaries(folderFd, folderPart(request.destination));
    SaveTemporary output = SaveTemporary::create(folderFd);
    if (!output.isOpen())
        return failedWithError(errno);
    WriteProblem refusal;
    int error = fillTemporary(input.get(), output.fd(), permissions, request, refusal);
    noteFileWork("writeFileSafely:filled");
    if (!error && refusal.none() && request.lastCheck)
        refusal = request.lastCheck(folderFd, name);
    if (!error && refusal.none()) {
        error = request.mode == WriteMode::Replace ? replaceAtName(folderFd, output, name, request, refusal)
                                                   : moveToFreeName(folderFd, output, name);
    }
    if (error || !refusal.none()) {
        output.discard();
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

/*
 * Copies a reduced file to its destination so that the destination's name is given the file only
 * once it is complete: the bytes go into a hidden temporary file in the destination's folder, get
 * their mode and are synced, and only then are moved into place, replacing an existing file or not
 * as the mode says. Every step reports an errno, which failureForError turns into a WriteFailure
 * and failureText into words.
 */
#include "engine/save/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One mebibyte is read and then written per round of the copy.
constexpr size_t kChunkBytes = 1 << 20;

WriteResult failed(WriteFailure failure, const QString& detail = QString())
{
    return { failure, detail };
}

WriteResult failedWithError(int error)
{
    // The detail is the system's own text for the error; failureText shows it only for Other.
    return failed(failureForError(error), QString::fromLocal8Bit(std::strerror(error)));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the error a delayed write may bring up.
    int closeNow()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // A write interrupted by a signal is retried; a short write advances the data and writes
        // the rest.
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as a failure so the loop cannot spin; copyBytes falls back to EIO
        // when errno is 0.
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

mode_t newFileMode()
{
    // umask can only be read by setting it, so it is set to 0 and put straight back; with a umask
    // of 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder is synced so the new name lasts too; a failure is ignored, the file being in
    // place already.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves the finished temporary file to the destination; 0 or an errno.
int moveIntoPlace(const QByteArray& temporary, const QByteArray& destination, WriteMode mode)
{
    if (mode == WriteMode::Replace)
        return std::rename(temporary.constData(), destination.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    // EINVAL and ENOSYS mean the kernel or file system lacks the flag; any other error, EEXIST
    // included, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename: a hard link never replaces either.
    if (::link(temporary.constData(), destination.constData()) != 0)
        return errno;
    ::unlink(temporary.constData());
    return 0;
}

} // namespace

WriteFailure failureForError(int error)
{
    // EROFS falls under NoPermission and EDQUOT under DiskFull; any errno not listed here is
    // Other.
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoPermission;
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

QString failureText(const WriteResult& result)
{
    switch (result.failure) {
    case WriteFailure::None:
        return QString();
    case WriteFailure::Exists:
        return QStringLiteral("a file of that name already exists");
    case WriteFailure::NoPermission:
        return QStringLiteral("no permission");
    case WriteFailure::DiskFull:
        return QStringLiteral("disk full");
    case WriteFailure::FolderMissing:
        return QStringLiteral("folder missing");
    case WriteFailure::SourceMissing:
        return QStringLiteral("the reduced file is missing");
    case WriteFailure::FolderInTheWay:
        return QStringLiteral("a folder of that name is in the way");
    case WriteFailure::Other:
        break;
    }
    // For Other the system's text is shown in lower case, or a general sentence when there is
    // none.
    return result.detail.isEmpty() ? QStringLiteral("the file could not be written")
                                   : result.detail.toLower();
}

WriteResult writeFileSafely(const QString& source, const QString& destination, WriteMode mode)
{
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray destinationName = QFile::encodeName(destination);
    const QByteArray folder = QFile::encodeName(QFileInfo(destination).absolutePath());
    struct stat info;
    if (::stat(sourceName.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return failed(WriteFailure::SourceMissing);
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return failed(WriteFailure::FolderMissing);
    // The source and folder are tested with stat, which follows links; the destination uses lstat,
    // so a link there is seen as a link, gets the default mode and is replaced, not written
    // through.
    const bool exists = ::lstat(destinationName.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return failed(WriteFailure::FolderInTheWay);
    if (exists && mode == WriteMode::NewFileOnly)
        return failed(WriteFailure::Exists);
    // An existing regular file passes its permission bits, setuid, setgid and sticky included, to
    // the new file; otherwise the umask decides.
    const mode_t permissions = exists && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : newFileMode();

    FileDescriptor input(::open(sourceName.constData(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0)
        return failedWithError(errno);
    // The temporary is in the destination's folder so the final rename stays on one file system;
    // the leading dot keeps it out of plain listings.
    QByteArray temporary = folder + "/.velmora-save-XXXXXX";
    // mkostemp replaces the X's in temporary in place, which is why temporary cannot be const.
    FileDescriptor output(::mkostemp(temporary.data(), O_CLOEXEC));
    if (output.get() < 0)
        return failedWithError(errno);
    int error = copyBytes(input.get(), output.get());
    if (!error && ::fchmod(output.get(), permissions) != 0)
        error = errno;
    if (!error && ::fsync(output.get()) != 0)
        error = errno;
    // The output is closed before the move, so a write error that close reports is known before
    // the file takes the destination's name.
    if (output.closeNow() != 0 && !error)
        error = errno;
    if (!error)
        error = moveIntoPlace(temporary, destinationName, mode);
    // Any failure, the move's included, removes the temporary; after a successful move its name is
    // gone already.
    if (error) {
        ::unlink(temporary.constData());
        return failedWithError(error);
    }
    syncFolder(folder);
    return {};
}

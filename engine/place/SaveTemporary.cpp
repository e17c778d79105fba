#include "engine/place/SaveTemporary.h"

#include "fs/FileWorkWatch.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

constexpr int kNameAttempts = 100;
constexpr char kPrefix[] = ".velmora-save-";
// A 64-bit number in base 36 has at most 13 digits.
constexpr size_t kMostDigits = 13;

QByteArray freshName()
{
    return kPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Only the names freshName() gives: the prefix and 1 to 13 lower-case base-36 digits.
bool isTemporaryName(const char* name)
{
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return false;
    const char* digits = name + sizeof kPrefix - 1;
    const size_t length = std::strlen(digits);
    if (length == 0 || length > kMostDigits)
        return false;
    for (const char* at = digits; *at; ++at) {
        if (!((*at >= '0' && *at <= '9') || (*at >= 'a' && *at <= 'z')))
            return false;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name still names the file open as `fd`.
bool stillNamed(int folder, const QByteArray& name, int fd)
{
    struct stat held;
    struct stat atName;
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(held, atName);
}

// The lock of a live save is held; where the file system has no locks, no sweep can take one either.
void lockForLife(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
}

void removeIfDead(int folder, const QByteArray& name)
{
    const FileDescriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a live save's file, or no locks here
    if (stillNamed(folder, name, file.get()))
        ::unlinkat(folder, name.constData(), 0);
}

// Whether this process has swept the folder already (and marks it swept).
bool sweptBefore(int folderFd, const QString& folder)
{
    static QMutex lock;
    static QSet<QString> swept;
    struct stat info;
    if (::fstat(folderFd, &info) != 0)
        return true;
    const QString key = QStringLiteral("%1:%2:%3").arg(info.st_dev).arg(info.st_ino).arg(folder);
    const QMutexLocker locker(&lock);
    if (swept.contains(key))
        return true;
    swept.insert(key);
    return false;
}

} // namespace

SaveTemporary::SaveTemporary(int folder, FileDescriptor file, QByteArray name)
    : m_folder(folder)
    , m_file(std::move(file))
    , m_name(std::move(name))
{
}

SaveTemporary SaveTemporary::create(int folder)
{
    FileDescriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (unnamed.isOpen()) {
        lockForLife(unnamed.get());
        return SaveTemporary(folder, std::move(unnamed), {});
    }
    // Not supported by the file system (or the kernel): a named file.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS)
        return SaveTemporary(folder, FileDescriptor(), {});
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        QByteArray name = freshName();
        FileDescriptor file(
            ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen() && errno == EEXIST)
            continue;
        if (!file.isOpen())
            return SaveTemporary(folder, FileDescriptor(), {});
        lockForLife(file.get());
        // A sweep by another process may have removed it before it was locked: another name then.
        if (stillNamed(folder, name, file.get()))
            return SaveTemporary(folder, std::move(file), std::move(name));
    }
    errno = EEXIST;
    return SaveTemporary(folder, FileDescriptor(), {});
}

int SaveTemporary::linkAs(const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd());
    if (::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // No /proc: the descriptor itself, which only some processes may link.
    return ::linkat(fd(), "", m_folder, name.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int SaveTemporary::giveTemporaryName()
{
    if (!m_name.isEmpty())
        return 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        QByteArray name = freshName();
        const int error = linkAs(name);
        if (error == EEXIST)
            continue;
        if (error == 0)
            m_name = std::move(name);
        return error;
    }
    return EEXIST;
}

void SaveTemporary::discard()
{
    if (!m_name.isEmpty())
        ::unlinkat(m_folder, m_name.constData(), 0);
    m_name.clear();
}

void removeDeadTemporaries(int folderFd, const QString& folder)
{
    noteFileWork("removeDeadTemporaries");
    if (sweptBefore(folderFd, folder))
        return;
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryName(entry->d_name))
            names << QByteArray(entry->d_name);
    }
    ::closedir(listing);
    for (const QByteArray& name : std::as_const(names))
        removeIfDead(folderFd, name);
}

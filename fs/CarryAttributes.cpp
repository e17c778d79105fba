/*
 * Copies a file's metadata onto another open file. carryAttributes reads the original's stat, sets
 * owner and group, then the mode, then the extended attributes, and finally reads the mode back
 * with permissionsKept. Each step stops at the first failure and returns notKept's text; empty
 * text means everything was kept. carryTimes is separate and sets only the times. All work goes
 * through descriptors, so it acts on the files already open, whatever their names point to now.
 */
#include "fs/CarryAttributes.h"

#include "fs/FileWorkWatch.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// Joins what was lost with the lowercased system message, e.g. "its permissions (operation not
// permitted)".
QString notKept(const QString& what, int error)
{
    return QStringLiteral("%1 (%2)").arg(what, QString::fromLocal8Bit(std::strerror(error)).toLower());
}

// The names of a file's extended attributes; false with errno on failure.
bool attributeNames(int fd, QList<QByteArray>& names)
{
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        // A file system without extended attributes reports ENOTSUP, which counts as success with
        // no names.
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray list(size, '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), size_t(list.size()));
        // The list grew between the size query and the read, so the size is asked for again.
        if (got < 0 && errno == ERANGE)
            continue; // grew in between
        if (got < 0)
            return false;
        list.truncate(got);
        // The list is NUL-separated and ends with a NUL, so splitting yields an empty last piece,
        // which is skipped.
        for (const QByteArray& name : list.split('\0'))
            if (!name.isEmpty())
                names.append(name);
        return true;
    }
}

// A value; false with errno on failure.
bool attributeValue(int fd, const QByteArray& name, QByteArray& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        // A failure here includes an attribute removed since it was listed.
        if (size < 0)
            return false;
        value = QByteArray(size, '\0');
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.truncate(got);
        return true;
    }
}

QString carryOwner(const struct stat& original, int target)
{
    struct stat now;
    if (::fstat(target, &now) != 0)
        return notKept(QStringLiteral("its owner and group"), errno);
    // Nothing is changed when both ids already match.
    if (now.st_uid == original.st_uid && now.st_gid == original.st_gid)
        return {};
    if (::fchown(target, original.st_uid, original.st_gid) != 0)
        return notKept(QStringLiteral("its owner and group"), errno);
    return {};
}

QString carryExtendedAttributes(int original, int target)
{
    QList<QByteArray> wanted;
    QList<QByteArray> present;
    if (!attributeNames(original, wanted) || !attributeNames(target, present))
        return notKept(QStringLiteral("its extended attributes"), errno);
    // Attributes that only the target has are removed first. ENODATA means the attribute is
    // already gone and is not treated as a failure.
    for (const QByteArray& name : present) {
        if (!wanted.contains(name) && ::fremovexattr(target, name.constData()) != 0 && errno != ENODATA)
            return notKept(
                QStringLiteral("its extended attributes (%1 is in the way)").arg(QString::fromUtf8(name)),
                errno);
    }
    for (const QByteArray& name : wanted) {
        const QString what = QStringLiteral("its extended attribute %1").arg(QString::fromUtf8(name));
        QByteArray value;
        if (!attributeValue(original, name, value))
            return notKept(what, errno);
        QByteArray already;
        // An attribute already present with the same value is left untouched.
        if (present.contains(name) && attributeValue(target, name, already) && already == value)
            continue;
        if (::fsetxattr(target, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return notKept(what, errno);
    }
    return {};
}

} // namespace

QString carryAttributes(int original, int target)
{
    noteFileWork("carryAttributes");
    struct stat info;
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
    if (::fstat(original, &info) != 0)
        return notKept(QStringLiteral("its owner, group and mode"), errno);
    QString problem = carryOwner(info, target);
    if (!problem.isEmpty())
        return problem;
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(target, info.st_mode & 07777) != 0)
        return notKept(QStringLiteral("its permissions"), errno);
    // Then: an access ACL carries the group bits of the mode along.
    problem = carryExtendedAttributes(original, target);
    // The mode is read back last, because setting attributes and the kernel's handling of set-id
    // bits can both change it.
    return problem.isEmpty() ? permissionsKept(target, info.st_mode & 07777) : problem;
}

QString permissionsKept(int target, mode_t wanted)
{
    noteFileWork("permissionsKept");
    struct stat now;
    if (::fstat(target, &now) != 0)
        return notKept(QStringLiteral("its permissions"), errno);
    // XOR marks each bit that differs. Example: wanted 02755 and actual 0755 give 02000, reported
    // as "its permissions (set-group-id)". A difference only in the ordinary rwx bits gives just
    // "its permissions".
    const mode_t differing = (now.st_mode ^ wanted) & 07777;
    if (differing == 0)
        return {};
    QStringList bits;
    if (differing & S_ISUID)
        bits << QStringLiteral("set-user-id");
    if (differing & S_ISGID)
        bits << QStringLiteral("set-group-id");
    if (differing & S_ISVTX)
        bits << QStringLiteral("sticky");
    if (bits.isEmpty())
        return QStringLiteral("its permissions");
    return QStringLiteral("its permissions (%1)").arg(bits.join(QStringLiteral(", ")));
}

QString carryTimes(const timespec& accessed, const timespec& modified, int target)
{
    noteFileWork("carryTimes");
    // futimens takes the access time first, then the modification time.
    const timespec times[2] = { accessed, modified };
    if (::futimens(target, times) != 0)
        return notKept(QStringLiteral("its times"), errno);
    return {};
}

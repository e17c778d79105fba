/*
 * Creates, fills and removes one run's folder under the temporary folder. The constructor makes it
 * with mkdtemp and locks it at once; that lock is what removeStale, run by another copy of the
 * program, tests before deleting a folder, and remove() releases it just before the folder goes.
 * The converter is written with raw system calls so the errno of a failure reaches the message.
 * freshReducedPath draws names under a mutex, so converters running side by side never get the
 * same one.
 */
#include "engine/run/RunFolder.h"

#include "engine/run/ReducedName.h"
#include "fs/FileWorkWatch.h"
#include "fs/FolderWalk.h"
#include "fs/PathHelpers.h"
#include "fs/RawFileIo.h"
#include "fs/SystemError.h"
#include "platform/AppError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const kLockName = "run.lock";
const char* const kConverterName = "nconvert";
// A folder without a lock file younger than this may be one that another copy
// of the program is just creating.
constexpr qint64 kUnlockedGraceSeconds = 60;

// Each call makes a new lock object on the same file; tryLock on it is how both the owner and
// removeStale learn whether a live process holds the folder.
std::unique_ptr<QLockFile> lockFor(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + QLatin1String(kLockName));
    lock->setStaleLockTime(0); // stale only when its process is gone, never by age
    return lock;
}

bool isOwnPlainFolder(const QFileInfo& info)
{
    // Only real folders of the current user pass, so removeStale never follows a link or deletes
    // another user's folder.
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid();
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The names of folder's own subfolders (links to folders left out) that begin with prefix, in any case.
QStringList subfolderNames(const QString& folder, const QString& prefix)
{
    FolderWalk walk;
    walk.oddNames = OddNames::WalkInto;
    walk.readLevels = 0;
    const QString start = withSlash(folder);
    QStringList names;
    // The walk's first path is the start folder itself, dropped by mid(1); each other path is
    // start + name + '/', so "/tmp/" and "/tmp/x/" give the name "x".
    for (const QString& found : walkFolders({ start }, walk).mid(1)) {
        const QString name = found.mid(start.size()).chopped(1);
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

// The names of everything in folder that is not a folder or a link to one.
QStringList fileNames(const QString& folder)
{
    FolderWalk walk;
    walk.readLevels = 0;
    const QString start = withSlash(folder);
    QStringList names;
    walk.files = [&](const QString&, const QList<QByteArray>& raw) {
        for (const QByteArray& entry : raw) {
            const QString name = QFile::decodeName(entry);
            // QFileInfo follows links, so a link to a folder is left out along with real folders.
            if (!QFileInfo(start + name).isDir())
                names.append(name);
        }
    };
    walkFolders({ start }, walk);
    return names;
}

} // namespace

RunFolder::RunFolder(const QString& tempFolder)
{
    noteFileWork("RunFolder::RunFolder");
    // mkdtemp makes the folder with mode 0700 and leaves errno to name the reason of a failure.
    QByteArray pattern = QFile::encodeName(withSlash(tempFolder) + namePrefix() + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw AppError(QStringLiteral("Cannot create the run folder in %1: %2")
                           .arg(tempFolder, systemErrorText(errno))
                           .toStdString());
    // mkdtemp has filled in the X's in place, so the pattern now holds the folder's real path.
    m_path = QFile::decodeName(pattern);
    m_lock = lockFor(m_path);
    // tryLock(0) does not wait; a folder that cannot be locked is removed again so no unlocked
    // folder of this run is left behind.
    if (!m_lock->tryLock(0)) {
        QDir(m_path).removeRecursively();
        throw AppError(QStringLiteral("Cannot lock the run folder %1.").arg(m_path).toStdString());
    }
}

RunFolder::~RunFolder()
{
    remove();
}

std::shared_ptr<RunFolder> RunFolder::createWithConverter(const QString& tempFolder, const QByteArray& image)
{
    // If deployConverter throws, this local shared pointer is the only owner, so unwinding runs
    // the destructor and the new folder is removed.
    auto folder = std::make_shared<RunFolder>(tempFolder);
    folder->deployConverter(image);
    return folder;
}

QString RunFolder::namePrefix()
{
    return QStringLiteral("velmora-run-");
}

QString RunFolder::converterPath() const
{
    return m_path + QLatin1Char('/') + QLatin1String(kConverterName);
}

void RunFolder::deployConverter(const QByteArray& image) const
{
    noteFileWork("RunFolder::deployConverter");
    if (image.isEmpty())
        throw AppError("The converter is missing from the program.");
    // Written with the system's calls: they keep errno, so a full disk is named as such.
    const QByteArray target = QFile::encodeName(converterPath());
    // O_TRUNC empties whatever file is already at the path; S_IRWXU applies only when the file is
    // created here.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRWXU);
    if (fd < 0)
        throw cannotWriteConverter(errno);
    bool written = writeAllBytes(fd, image) && ::fsync(fd) == 0;
    // errno is saved before close can change it; a close failure is reported only when writing and
    // syncing succeeded, so the first error is the one named.
    int failure = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        ::unlink(target.constData());
        // The partial file has been unlinked, so no half-written converter stays in the folder.
        throw cannotWriteConverter(failure);
    }
    // A file left from before keeps its own mode through O_TRUNC.
    ::chmod(target.constData(), S_IRWXU);
}

AppError RunFolder::cannotWriteConverter(int errorNumber) const
{
    return AppError(QStringLiteral("Cannot write the converter into %1: %2")
                        .arg(m_path, systemErrorText(errorNumber))
                        .toStdString());
}

void RunFolder::removeConverter() const
{
    noteFileWork("RunFolder::removeConverter");
    QFile::remove(converterPath());
}

QString RunFolder::freshReducedPath(const QString& inputPath)
{
    noteFileWork("RunFolder::freshReducedPath");
    // The lock covers both the test and the insert, so two threads drawing at once cannot both
    // take the same free name.
    const QMutexLocker locker(&m_handedOutLock);
    const QString name = ReducedName::drawFree(
        ReducedName::extensionForFileName(inputPath), [this](const QString& candidate) {
            // A name is taken when it was handed out before, even if its file is not written yet,
            // or when anything is already at its path.
            return m_handedOut.contains(candidate) || pathIsTaken(m_path + QLatin1Char('/') + candidate);
        });
    m_handedOut.insert(name);
    return m_path + QLatin1Char('/') + name;
}

void RunFolder::remove()
{
    if (m_path.isEmpty())
        return; // removed already: nothing touches the disk
    noteFileWork("RunFolder::remove");
    // The lock is released first, its lock file being one of the files that are about to be
    // removed.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    // std::exchange empties m_path before the removal, so a later call, such as the destructor's,
    // returns at once.
    QDir(std::exchange(m_path, QString())).removeRecursively();
}

bool RunFolder::exists() const
{
    noteFileWork("RunFolder::exists");
    return !m_path.isEmpty() && QFileInfo(m_path).isDir();
}

int RunFolder::removeStale(const QString& tempFolder)
{
    noteFileWork("RunFolder::removeStale");
    int removed = 0;
    // The prefix matches in any case, but each folder is then checked for type, owner and lock
    // before anything is removed.
    const QStringList names = subfolderNames(tempFolder, namePrefix());
    for (const QString& name : names) {
        const QString folder = withSlash(tempFolder) + name;
        const QFileInfo info(folder);
        if (!isOwnPlainFolder(info))
            continue;
        const bool hasLock = QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kLockName));
        // A folder without a lock file is passed over while it was modified less than 60 seconds
        // ago: one 30 seconds old is kept, one 90 seconds old goes on to the lock test.
        if (!hasLock && info.lastModified().secsTo(QDateTime::currentDateTime()) < kUnlockedGraceSeconds)
            continue;
        auto lock = lockFor(folder);
        if (!lock->tryLock(0))
            continue; // a running copy of the program still uses it
        // The lock was taken only to learn that no live process holds it; it is released so the
        // folder can be removed.
        lock->unlock();
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

void RunFolder::removeFilesExcept(const QStringList& keep) const
{
    noteFileWork("RunFolder::removeFilesExcept");
    const QStringList names = fileNames(m_path);
    for (const QString& name : names) {
        const QString path = withSlash(m_path) + name;
        // startsWith keeps the lock file and any name beginning with it; a path in keep matches
        // only when spelled exactly as folder + '/' + name.
        if (!name.startsWith(QLatin1String(kLockName)) && !keep.contains(path))
            QFile::remove(path);
    }
}

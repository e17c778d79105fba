#include "engine/run/RunFolder.h"

#include "engine/run/ReducedName.h"
#include "fs/FolderWalk.h"
#include "platform/AppError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLockName = "run.lock";
const char* const kConverterName = "nconvert";
// A folder without a lock file younger than this may be one that another copy
// of the program is just creating.
constexpr qint64 kUnlockedGraceSeconds = 60;

bool pathIsTaken(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::unique_ptr<QLockFile> lockFor(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + QLatin1String(kLockName));
    lock->setStaleLockTime(0); // stale only when its process is gone, never by age
    return lock;
}

bool isOwnPlainFolder(const QFileInfo& info)
{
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
    QTemporaryDir dir(tempFolder + QLatin1Char('/') + namePrefix() + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        throw AppError(("Cannot create the run folder: " + dir.errorString()).toStdString());
    dir.setAutoRemove(false);
    m_path = dir.path();
    m_lock = lockFor(m_path);
    if (!m_lock->tryLock(0)) {
        QDir(m_path).removeRecursively();
        throw AppError("Cannot lock the run folder.");
    }
}

RunFolder::~RunFolder()
{
    remove();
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
    if (image.isEmpty())
        throw AppError("The converter is missing from the program.");
    QFile file(converterPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(("Cannot write the converter: " + file.errorString()).toStdString());
    const bool written = file.write(image) == image.size() && file.flush();
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!written)
        throw AppError(("Cannot write the converter: " + file.errorString()).toStdString());
}

void RunFolder::removeConverter() const
{
    QFile::remove(converterPath());
}

QString RunFolder::freshReducedPath(const QString& inputPath)
{
    const QString name = ReducedName::drawFree(
        ReducedName::extensionForFileName(inputPath), [this](const QString& candidate) {
            return m_handedOut.contains(candidate) || pathIsTaken(m_path + QLatin1Char('/') + candidate);
        });
    m_handedOut.insert(name);
    return m_path + QLatin1Char('/') + name;
}

void RunFolder::remove()
{
    if (m_path.isEmpty())
        return;
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    QDir(m_path).removeRecursively();
}

bool RunFolder::exists() const
{
    return !m_path.isEmpty() && QFileInfo(m_path).isDir();
}

int RunFolder::removeStale(const QString& tempFolder)
{
    int removed = 0;
    const QStringList names = subfolderNames(tempFolder, namePrefix());
    for (const QString& name : names) {
        const QString folder = withSlash(tempFolder) + name;
        const QFileInfo info(folder);
        if (!isOwnPlainFolder(info))
            continue;
        const bool hasLock = QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kLockName));
        if (!hasLock && info.lastModified().secsTo(QDateTime::currentDateTime()) < kUnlockedGraceSeconds)
            continue;
        auto lock = lockFor(folder);
        if (!lock->tryLock(0))
            continue; // a running copy of the program still uses it
        lock->unlock();
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

void RunFolder::removeFilesExcept(const QStringList& keep) const
{
    const QStringList names = fileNames(m_path);
    for (const QString& name : names) {
        const QString path = withSlash(m_path) + name;
        if (!name.startsWith(QLatin1String(kLockName)) && !keep.contains(path))
            QFile::remove(path);
    }
}

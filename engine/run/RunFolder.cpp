#include "engine/run/RunFolder.h"

#include "engine/run/ReducedName.h"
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
    const QDir temp(tempFolder);
    const QStringList names = temp.entryList({ namePrefix() + QLatin1Char('*') },
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = temp.filePath(name);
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
    const QDir folder(m_path);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!name.startsWith(QLatin1String(kLockName)) && !keep.contains(path))
            QFile::remove(path);
    }
}

#include "fs/FolderWalk.h"

#include "fs/FileWorkWatch.h"
#include "fs/NameBytes.h"
#include "fs/UnusableName.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// Raw entries of one folder in the order the system gives them ("." and ".." left out).
struct FolderEntries {
    QList<QByteArray> folders;
    QList<QByteArray> files;
    int errorNumber = 0; // errno of a failed open or read; what was read before stays
};

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Symbolic links count as files, so a folder reached through a link is never walked into.
bool isFolder(const QByteArray& folder, const dirent& entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info;
    const QByteArray path = folder + entry.d_name;
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The one place that reads a folder.
FolderEntries readFolder(const QByteArray& folder)
{
    FolderEntries result;
    DIR* directory = ::opendir(folder.constData());
    if (!directory) {
        result.errorNumber = errno;
        return result;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (!isDotEntry(entry->d_name))
            (isFolder(folder, *entry) ? result.folders : result.files).append(QByteArray(entry->d_name));
        errno = 0;
    }
    result.errorNumber = errno;
    ::closedir(directory);
    return result;
}

// The raw name is usable only when it decodes to a usable name that encodes back to the same bytes.
bool decodeUsableName(const QByteArray& raw, QString& name)
{
    name = QFile::decodeName(raw);
    return QFile::encodeName(name) == raw && !isUnusableName(name);
}

class Walker {
public:
    explicit Walker(const FolderWalk& walk)
        : m_walk(walk)
    {
    }

    QStringList levelByLevel(const QStringList& starts)
    {
        QStringList walked;
        QStringList level = starts;
        for (int depth = 0; !level.isEmpty(); ++depth) {
            QStringList below;
            for (const QString& folder : std::as_const(level)) {
                if (visit(folder, below) == Unreadable::Keep)
                    walked.append(folder);
            }
            if (!readsBelow(depth)) {
                walked += below;
                break;
            }
            level = below;
        }
        return walked;
    }

    QStringList depthFirst(const QStringList& starts)
    {
        QStringList walked;
        for (const QString& start : starts)
            depthFirstFrom(start, 0, walked);
        return walked;
    }

private:
    void depthFirstFrom(const QString& folder, int depth, QStringList& walked)
    {
        QStringList below;
        if (visit(folder, below) == Unreadable::Keep)
            walked.append(folder);
        for (const QString& subfolder : std::as_const(below)) {
            if (readsBelow(depth))
                depthFirstFrom(subfolder, depth + 1, walked);
            else
                walked.append(subfolder);
        }
    }

    bool readsBelow(int depth) const { return m_walk.readLevels == kEveryLevel || depth < m_walk.readLevels; }

    // Reads one folder: its subfolders are appended to below; returns whether the folder stays.
    Unreadable visit(const QString& folder, QStringList& below)
    {
        if (m_walk.shouldRead && !m_walk.shouldRead(folder))
            return Unreadable::Keep;
        FolderEntries entries = readFolder(QFile::encodeName(folder));
        if (m_walk.order == WalkOrder::DepthFirstByName) {
            std::sort(entries.folders.begin(), entries.folders.end());
            std::sort(entries.files.begin(), entries.files.end());
        }
        for (const QByteArray& raw : std::as_const(entries.folders)) {
            QString name;
            const bool usable = decodeUsableName(raw, name);
            if (!usable && m_walk.undecodableFolder && !nameSurvivesDecoding(raw))
                m_walk.undecodableFolder(folder, raw);
            else if (usable || m_walk.oddNames == OddNames::WalkInto)
                below.append(folder + name + QLatin1Char('/'));
        }
        Unreadable kept = Unreadable::Keep;
        if (entries.errorNumber != 0 && m_walk.unreadable)
            kept = m_walk.unreadable(folder, entries.errorNumber);
        if (m_walk.files)
            m_walk.files(folder, entries.files);
        return kept;
    }

    const FolderWalk& m_walk;
};
} // namespace

QStringList walkFolders(const QStringList& starts, const FolderWalk& walk)
{
    noteFileWork("walkFolders");
    Walker walker(walk);
    return walk.order == WalkOrder::LevelByLevel ? walker.levelByLevel(starts) : walker.depthFirst(starts);
}

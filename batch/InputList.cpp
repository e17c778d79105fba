#include "batch/InputList.h"

#include "engine/save/SaveRules.h"
#include "fs/FolderWalk.h"
#include "fs/NameBytes.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sys/stat.h>

namespace {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
};

FileId idOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { info.st_dev, info.st_ino, true };
}

bool sameId(const FileId& a, const FileId& b)
{
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
}

class Collector {
public:
    explicit Collector(const BatchOptions& options)
        : m_options(options)
    {
        if (options.placement == Placement::Into) {
            m_intoFolder = absoluteClean(options.intoFolder);
            m_intoId = idOf(m_intoFolder);
        }
    }

    void addPath(const QString& given)
    {
        const QString path = absoluteClean(given);
        const auto raw = m_options.undecodablePaths.constFind(given);
        if (raw != m_options.undecodablePaths.constEnd()) {
            addUndecodablePath(path, raw.value());
            return;
        }
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            addProblem(path, QStringLiteral("no such file or folder"));
            return;
        }
        if (S_ISDIR(info.st_mode))
            scanFolder(path, path);
        else if (S_ISREG(info.st_mode))
            addFile(path, folderPart(path), info.st_size);
        else
            addProblem(path, QStringLiteral("not a regular file"));
    }

    InputList take() { return std::move(m_list); }

private:
    // A PATH whose bytes do not survive decoding: neither it nor what is in it can be converted.
    void addUndecodablePath(const QString& path, const QByteArray& raw)
    {
        struct stat info;
        if (::stat(raw.constData(), &info) != 0)
            addProblem(path, QStringLiteral("no such file or folder"));
        else
            addProblem(path, S_ISDIR(info.st_mode) ? undecodableFolderReason() : undecodableFileReason());
    }

    static QString undecodableFileReason()
    {
        return QStringLiteral("the name is not valid UTF-8; rename the file to reduce it");
    }

    static QString undecodableFolderReason()
    {
        return QStringLiteral("the folder name is not valid UTF-8; its files were not reduced");
    }

    // The command line's walk: depth first, names sorted, a report row for each folder whose name is
    // not valid UTF-8 or that cannot be read, other odd names walked into, the output folder never read.
    void scanFolder(const QString& folder, const QString& root)
    {
        FolderWalk walk;
        walk.order = WalkOrder::DepthFirstByName;
        walk.oddNames = OddNames::WalkInto;
        walk.shouldRead = [this](const QString& path) {
            const bool intoFolder = sameId(idOf(withoutSlash(path)), m_intoId);
            m_list.intoFolderPassed = m_list.intoFolderPassed || intoFolder;
            return !intoFolder;
        };
        walk.unreadable = [this](const QString& path, int errorNumber) {
            addProblem(withoutSlash(path),
                QStringLiteral("cannot read the folder: ") + systemErrorText(errorNumber).toLower());
            return Unreadable::Keep;
        };
        walk.undecodableFolder = [this](const QString& parent, const QByteArray& name) {
            addProblem(parent + displayName(name), undecodableFolderReason());
        };
        walk.files = [this, &root](const QString& path, const QList<QByteArray>& names) {
            addFolderFiles(withoutSlash(path), root, names);
        };
        walkFolders({ folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/') }, walk);
    }

    static QString withoutSlash(const QString& folder)
    {
        return folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    }

    void addFolderFiles(const QString& folder, const QString& root, const QList<QByteArray>& names)
    {
        QSet<QString> earlierResults;
        if (m_options.placement == Placement::Beside) {
            for (const QByteArray& name : names)
                earlierResults.insert(SaveRules::outputName(displayName(name), SaveNaming::Reduced));
        }
        for (const QByteArray& name : names) {
            const QString text = displayName(name);
            if (!hasWantedExtension(text) || earlierResults.contains(text))
                continue;
            // Stated by its raw bytes: the text of a name that does not survive decoding names no file.
            struct stat info;
            const QByteArray rawPath = QFile::encodeName(folder) + '/' + name;
            if (::stat(rawPath.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            const QString path = cleanPath(folder + QLatin1Char('/') + text);
            if (!nameSurvivesDecoding(name))
                addProblem(path, undecodableFileReason());
            else
                addFile(path, root, info.st_size);
        }
    }

    bool hasWantedExtension(const QString& name) const
    {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot > 0 && m_options.extensions.contains(name.mid(dot + 1).toLower());
    }

    QString destinationFor(const QString& path, const QString& root) const
    {
        switch (m_options.placement) {
        case Placement::Beside:
            return SaveRules::destinationPath(
                path, { SaveDestination::OriginalFolder, SaveNaming::Reduced, QString() });
        case Placement::Into:
            return SaveRules::mirroredPath(path, root, m_intoFolder);
        case Placement::Replace:
            break;
        }
        // A symbolic link is replaced by way of the file it names, so the link stays.
        const QString target = QFileInfo(path).canonicalFilePath();
        return target.isEmpty() ? path : target;
    }

    void addFile(const QString& path, const QString& root, qint64 bytes)
    {
        if (m_seen.contains(path))
            return;
        m_seen.insert(path);
        const QString destination = destinationFor(path, root);
        if (m_options.placement == Placement::Into) {
            const auto taken = m_destinations.constFind(destination);
            if (taken != m_destinations.constEnd() && m_list.error.isEmpty())
                m_list.error = QStringLiteral("%1 and %2 would both be written to %3")
                                   .arg(taken.value(), path, destination);
            m_destinations.insert(destination, path);
        }
        m_list.paths << path;
        m_list.destinations.insert(path, destination);
        m_list.bytes.insert(path, bytes);
    }

    void addProblem(const QString& path, const QString& problem)
    {
        if (m_seen.contains(path))
            return;
        m_seen.insert(path);
        m_list.paths << path;
        m_list.problems.insert(path, problem);
    }

    const BatchOptions& m_options;
    QString m_intoFolder;
    FileId m_intoId;
    QSet<QString> m_seen;
    QHash<QString, QString> m_destinations;
    InputList m_list;
};

} // namespace

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

qint64 InputList::totalBytes() const
{
    qint64 total = 0;
    for (const QString& path : paths)
        total += qMax<qint64>(bytes.value(path, -1), 0);
    return total;
}

InputList InputList::without(const QSet<QString>& done, int& left) const
{
    InputList rest = *this;
    rest.paths.clear();
    for (const QString& path : paths) {
        if (!done.contains(path))
            rest.paths << path;
        else
            ++left;
    }
    return rest;
}

InputList collectInputs(const BatchOptions& options)
{
    Collector collector(options);
    for (const QString& path : options.paths)
        collector.addPath(path);
    return collector.take();
}

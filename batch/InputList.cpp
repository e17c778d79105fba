/*
 * Turns the command line's paths into the run's task list. Collector makes each path absolute and
 * clean, walks folders depth first by name, and adds one PlaceTask per input. Each task is either
 * a file with its destination and size or a problem that becomes a report row. m_seen keeps any
 * path from being listed twice, and under Into placement two inputs with one destination set the
 * list's error. placementPolicy() maps the options onto the engine's policy, which the collector,
 * the runner and the dry run all use; without() drops the paths a report lists as done.
 */
#include "batch/InputList.h"

#include "fs/FileIdentity.h"
#include "fs/FolderWalk.h"
#include "fs/NameBytes.h"
#include "fs/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace {

class Collector {
public:
    explicit Collector(const BatchOptions& options)
        : m_options(options)
        , m_policy(placementPolicy(options))
    {
        // Only Into has an output folder; its identity lets the walk skip it even when it is
        // reached by another name.
        if (options.placement == Placement::Into) {
            m_intoFolder = absoluteClean(options.intoFolder);
            m_intoId = FileIdentity::of(m_intoFolder);
        }
    }

    void addPath(const QString& given)
    {
        const QString path = absoluteClean(given);
        // undecodablePaths is keyed by the argument as given, not by its cleaned path.
        const auto raw = m_options.undecodablePaths.constFind(given);
        if (raw != m_options.undecodablePaths.constEnd()) {
            addUndecodablePath(path, raw.value());
            return;
        }
        struct stat info;
        // stat follows symbolic links, so a link to a folder is walked and a link to a file is
        // added under the link's own path.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            addProblem(path, PlaceReason::NoSuchPath);
            return;
        }
        if (S_ISDIR(info.st_mode))
            scanFolder(path, path);
        else if (S_ISREG(info.st_mode))
            addFile(path, folderPart(path), info.st_size);
        else
            addProblem(path, PlaceReason::NotRegularFile);
    }

    InputList take() { return std::move(m_list); }

private:
    // A PATH whose bytes do not survive decoding: neither it nor what is in it can be converted.
    void addUndecodablePath(const QString& path, const QByteArray& raw)
    {
        struct stat info;
        // raw holds the original bytes, so stat checks the real entry, whose decoded text names no
        // file.
        if (::stat(raw.constData(), &info) != 0)
            addProblem(path, PlaceReason::NoSuchPath);
        else
            addProblem(
                path, S_ISDIR(info.st_mode) ? PlaceReason::UndecodableFolder : PlaceReason::UndecodableName);
    }

    // The command line's walk: depth first, names sorted, a report row for each folder whose name is
    // not valid UTF-8 or that cannot be read, other odd names walked into, the output folder never read.
    void scanFolder(const QString& folder, const QString& root)
    {
        FolderWalk walk;
        walk.order = WalkOrder::DepthFirstByName;
        walk.oddNames = OddNames::WalkInto;
        walk.shouldRead = [this](const QString& path) {
            // Walk paths end with '/', hence withoutSlash; intoFolderPassed records that the
            // output folder was met, whether it was given or nested.
            const bool intoFolder = FileIdentity::of(withoutSlash(path)).sameFileAs(m_intoId);
            m_list.intoFolderPassed = m_list.intoFolderPassed || intoFolder;
            return !intoFolder;
        };
        walk.unreadable = [this](const QString& path, int errorNumber) {
            // An unreadable folder becomes one problem row carrying the error number.
            addProblem(withoutSlash(path), PlaceReason::FolderUnreadable, errorNumber);
            return Unreadable::Keep;
        };
        walk.undecodableFolder = [this](const QString& parent, const QByteArray& name) {
            addProblem(parent + displayName(name), PlaceReason::UndecodableFolder);
        };
        walk.files = [this, &root](const QString& path, const QList<QByteArray>& names) {
            addFolderFiles(withoutSlash(path), root, names);
        };
        walkFolders({ folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/') }, walk);
    }

    static QString withoutSlash(const QString& folder)
    {
        // The size check keeps the root "/" from becoming empty.
        return folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    }

    void addFolderFiles(const QString& folder, const QString& root, const QList<QByteArray>& names)
    {
        QSet<QString> earlierResults;
        // In Beside placement the results sit next to their originals, so a name that is another
        // name's output name in this folder is taken as an earlier result and not converted again.
        if (m_options.placement == Placement::Beside) {
            for (const QByteArray& name : names)
                earlierResults.insert(SaveRules::outputName(nameText(name), SaveNaming::Reduced));
        }
        for (const QByteArray& name : names) {
            const QString text = nameText(name);
            if (!hasWantedExtension(text) || earlierResults.contains(text))
                continue;
            // Stated by its raw bytes: the text of a name that does not survive decoding names no file.
            struct stat info;
            const QByteArray rawPath = QFile::encodeName(folder) + '/' + name;
            // Entries that fail to stat or are not regular files are dropped without a row.
            if (::stat(rawPath.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            const QString path = cleanPath(folder + QLatin1Char('/') + text);
            // A name that does not decode still gets a problem row, under its decoded text path.
            if (!nameSurvivesDecoding(name))
                addProblem(path, PlaceReason::UndecodableName);
            else
                addFile(path, root, info.st_size);
        }
    }

    bool hasWantedExtension(const QString& name) const
    {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // dot > 0 leaves out names with no dot and names like ".jpg" with no stem; the extension
        // is lowercased first, so "A.JPG" matches an entry "jpg".
        return dot > 0 && m_options.extensions.contains(name.mid(dot + 1).toLower());
    }

    void addFile(const QString& path, const QString& root, qint64 bytes)
    {
        // A file given twice, or reached both by its path and by a walk, is listed once; the first
        // path's root decides its destination.
        if (m_seen.contains(path))
            return;
        m_seen.insert(path);
        const QString destination = m_policy.destinationFor(path, root);
        if (m_options.placement == Placement::Into) {
            const auto taken = m_destinations.constFind(destination);
            // Only the first clash is kept as the error; later inputs still replace the stored
            // path for that destination.
            if (taken != m_destinations.constEnd() && m_list.error.isEmpty())
                m_list.error = QStringLiteral("%1 and %2 would both be written to %3")
                                   .arg(taken.value(), path, destination);
            m_destinations.insert(destination, path);
        }
        PlaceTask task;
        task.input = path;
        task.destination = destination;
        task.bytesSeen = bytes;
        m_list.tasks << task;
    }

    void addProblem(const QString& path, PlaceReason problem, qint64 code = 0)
    {
        // Problems share m_seen with files, so a path listed as a problem is not added again as a
        // file.
        if (m_seen.contains(path))
            return;
        m_seen.insert(path);
        PlaceTask task;
        task.input = path;
        task.problem = problem;
        task.problemCode = code;
        m_list.tasks << task;
    }

    const BatchOptions& m_options;
    const PlacementPolicy m_policy;
    QString m_intoFolder;
    FileIdentity m_intoId;
    QSet<QString> m_seen;
    QHash<QString, QString> m_destinations;
    InputList m_list;
};

} // namespace

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

PlacementPolicy placementPolicy(const BatchOptions& options)
{
    // Every placement skips existing files and starts with Reduced naming; only Into switches to
    // KeepName.
    PlacementPolicy policy;
    policy.naming = SaveNaming::Reduced;
    policy.existing = ExistingFiles::Skip;
    policy.keepTimes = options.keepTimes;
    switch (options.largerResult) {
    case LargerResult::KeepOut:
        policy.larger = LargerResults::KeepOut;
        break;
    case LargerResult::Write:
        policy.larger = LargerResults::Write;
        break;
    case LargerResult::CopyOriginal:
        policy.larger = LargerResults::CopyOriginal;
        break;
    }
    switch (options.placement) {
    case Placement::Beside:
        policy.destination = SaveDestination::OriginalFolder;
        policy.mayReplaceOriginals = false;
        break;
    case Placement::Into:
        policy.destination = SaveDestination::MirroredUnder;
        policy.outputFolder = absoluteClean(options.intoFolder);
        policy.naming = SaveNaming::KeepName;
        policy.mayReplaceOriginals = false;
        break;
    case Placement::Replace:
        policy.destination = SaveDestination::OverOriginal;
        // Only Replace lets the engine replace originals.
        policy.mayReplaceOriginals = true;
        break;
    }
    return policy;
}

qint64 InputList::totalBytes() const
{
    qint64 total = 0;
    for (const PlaceTask& task : tasks)
        total += qMax<qint64>(task.bytesSeen, 0);
    return total;
}

QStringList InputList::paths() const
{
    QStringList inputs;
    for (const PlaceTask& task : tasks)
        inputs << task.input;
    return inputs;
}

InputList InputList::without(const QSet<QString>& done, int& left) const
{
    // Copying *this keeps the other members, such as error and intoFolderPassed; left is added to
    // and never reset, so the caller starts it at zero.
    InputList rest = *this;
    rest.tasks.clear();
    for (const PlaceTask& task : tasks) {
        if (!done.contains(task.input))
            rest.tasks << task;
        else
            ++left;
    }
    return rest;
}

InputList collectInputs(const BatchOptions& options)
{
    Collector collector(options);
    // Paths are added in command-line order, and the tasks keep that order.
    for (const QString& path : options.paths)
        collector.addPath(path);
    return collector.take();
}

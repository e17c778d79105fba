/*
 * Maps an input path to its output path by the chosen destination and naming. It also holds the
 * rules shared with planning: the smaller-result test, the default output folder and folder
 * creation. destinationFor joins a folder with outputName, mirrors the input's place below a root,
 * or returns the input itself.
 */
#include "engine/place/PlacementPolicy.h"

#include "fs/FileWorkWatch.h"
#include "fs/PathHelpers.h"
#include "platform/SystemFolders.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

QString PlacementPolicy::root() const
{
    // Only a mirrored save has a root, below which nothing is written through a link; every other
    // mode gives an empty root.
    return destination == SaveDestination::MirroredUnder ? QDir::cleanPath(outputFolder) : QString();
}

QString PlacementPolicy::destinationFor(const QString& input, const QString& inputRoot) const
{
    switch (destination) {
    case SaveDestination::ChosenFolder:
        return cleanPath(outputFolder + QLatin1Char('/') + SaveRules::outputName(input, naming));
    case SaveDestination::OriginalFolder:
        return cleanPath(folderPart(input) + QLatin1Char('/') + SaveRules::outputName(input, naming));
    case SaveDestination::MirroredUnder:
        return SaveRules::mirroredPath(input, inputRoot, outputFolder);
    case SaveDestination::OverOriginal:
        break;
    }
    // The original's own name: a symbolic link is never replaced through (see admit and plan).
    return cleanPath(input);
}

bool PlacementPolicy::destinationUsable() const
{
    return destination != SaveDestination::ChosenFolder || folderExists(outputFolder);
}

bool isSmallerResult(qint64 bytesBefore, qint64 bytesAfter)
{
    // Both sizes must be known (not -1), and an equal size counts as not smaller.
    return bytesBefore >= 0 && bytesAfter >= 0 && bytesAfter < bytesBefore;
}

namespace SaveRules {

QString outputName(const QString& inputPath, SaveNaming naming)
{
    const QString name = namePart(inputPath);
    if (naming == SaveNaming::KeepName)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QStringLiteral("-reduced");
    // The suffix goes before the last dot: "scan.tif" gives "scan-reduced.tif", and "notes" gives
    // "notes-reduced".
    return name.left(dot) + QStringLiteral("-reduced.") + name.mid(dot + 1);
}

QString mirroredPath(const QString& inputPath, const QString& inputRoot, const QString& outputFolder)
{
    const QString root = cleanPath(inputRoot + QLatin1Char('/'));
    const QString input = cleanPath(inputPath);
    // An input outside the root falls back to its bare name, placed directly under the output
    // folder.
    const QString below = input.startsWith(root) ? input.mid(root.size()) : namePart(input);
    return cleanPath(outputFolder + QLatin1Char('/') + below);
}

QString defaultOutputFolder(const SystemFolders& folders)
{
    const QString desktop = folders.desktopFolder();
    return !desktop.isEmpty() && folderExists(desktop) ? desktop : folders.homeFolder();
}

int createOutputFolder(const QString& folder)
{
    noteFileWork("createOutputFolder");
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    // Each folder on the way, from the top: "/a", "/a/b", "/a/b/c".
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (end < 0)
            break;
    }
    // mkdir also gives EEXIST for a non-folder at the path, so this final check reports ENOTDIR
    // for it.
    return folderExists(folder) ? 0 : ENOTDIR;
}

} // namespace SaveRules

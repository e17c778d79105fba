/*
 * Turns an input path and the save options into an output name and a destination path, and looks
 * after the chosen output folder: it checks whether the folder exists, words the question that
 * offers to create it, and creates it with its parents. Names and paths are worked out from the
 * strings alone; only the folder checks and the creation touch the file system.
 */
#include "engine/save/SaveRules.h"

#include "fs/PathHelpers.h"
#include "platform/SystemFolders.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace SaveRules {

QString outputName(const QString& inputPath, SaveNaming naming)
{
    const QString name = namePart(inputPath);
    if (naming == SaveNaming::KeepName)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QStringLiteral("-reduced");
    // The last dot is used, so "a.b.tif" becomes "a.b-reduced.tif"; a name starting with its only
    // dot, such as ".profile", becomes "-reduced.profile".
    return name.left(dot) + QStringLiteral("-reduced.") + name.mid(dot + 1);
}

QString destinationPath(const QString& inputPath, const SaveOptions& options)
{
    const QString folder
        = options.destination == SaveDestination::ChosenFolder ? options.outputFolder : folderPart(inputPath);
    return cleanPath(folder + QLatin1Char('/') + outputName(inputPath, options.naming));
}

QString mirroredPath(const QString& inputPath, const QString& inputRoot, const QString& outputFolder)
{
    const QString root = cleanPath(inputRoot + QLatin1Char('/'));
    const QString input = cleanPath(inputPath);
    const QString below = input.startsWith(root) ? input.mid(root.size()) : namePart(input);
    return cleanPath(outputFolder + QLatin1Char('/') + below);
}

QString defaultOutputFolder(const SystemFolders& folders)
{
    const QString desktop = folders.desktopFolder();
    // An empty or missing desktop folder falls back to the home folder.
    return !desktop.isEmpty() && folderExists(desktop) ? desktop : folders.homeFolder();
}

bool destinationUsable(const SaveOptions& options)
{
    // OriginalFolder is always usable, and outputFolder is not looked at then.
    return options.destination == SaveDestination::OriginalFolder || folderExists(options.outputFolder);
}

QString missingFolderQuestion(const QString& folder)
{
    return QStringLiteral("Folder does not exist. Please select another folder.\n\n%1\n\n"
                          "Create this folder and save into it?")
        .arg(folder);
}

QString createOutputFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    // Each folder on the way, from the top: "/a", "/a/b", "/a/b/c".
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        // EEXIST is tolerated so that existing parents pass. The mode 0777 is narrowed by the
        // process umask.
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return QStringLiteral("cannot create the folder %1: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)).toLower());
        if (end < 0)
            break;
    }
    // EEXIST also comes back when a plain file holds the name, so the result is confirmed by
    // checking that the folder exists.
    return folderExists(folder)
        ? QString()
        : QStringLiteral("cannot create the folder %1: a file is in the way").arg(folder);
}

} // namespace SaveRules

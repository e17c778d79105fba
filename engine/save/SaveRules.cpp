#include "engine/save/SaveRules.h"

#include "fs/PathHelpers.h"
#include "platform/SystemFolders.h"

namespace SaveRules {

QString outputName(const QString& inputPath, SaveNaming naming)
{
    const QString name = namePart(inputPath);
    if (naming == SaveNaming::KeepName)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QStringLiteral("-reduced");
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
    return !desktop.isEmpty() && folderExists(desktop) ? desktop : folders.homeFolder();
}

bool destinationUsable(const SaveOptions& options)
{
    return options.destination == SaveDestination::OriginalFolder || folderExists(options.outputFolder);
}

} // namespace SaveRules

/*
 * Path tests used when folders are added. They give the listing pattern for an extension and tell
 * whether a dropped path is a folder. They also decide whether a listed file enters the job list
 * as a cleaned path or is skipped as empty text.
 */
#include "engine/joblist/FolderFiles.h"

#include "fs/FileAttributes.h"
#include "fs/PathHelpers.h"

QString patternForExtension(const QString& extension)
{
    return QStringLiteral("*.") + extension;
}

bool isDroppedFolder(const QString& path)
{
    if (!folderExists(path))
        return false;
    const int attributes = fileAttributes(path);
    return attributes >= 0 && (attributes & kAttrFolder) != 0;
}

QString acceptedTreeFile(const QString& folder, const QString& name)
{
    if (name.startsWith(QLatin1Char('~')))
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    if (!isRegularFile(path) || fileAttributes(path) == kHiddenArchiveOnly)
        return QString();
    return cleanPath(path);
}

#include "ui/main/FolderAdder.h"

#include "fs/FileAttributes.h"
#include "fs/FolderScan.h"
#include "fs/PathHelpers.h"
#include "platform/ErrorTrap.h"
#include "platform/EventPump.h"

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

void addFolderTree(const QString& folder, const QString& pattern, FolderTreeContext& context)
{
    QStringList folders { folder + QLatin1Char('/') };
    GetSubDirectories2016(folders, true, context.pump, context.dialogs, context.owner);
    for (const QString& entry : std::as_const(folders)) {
        const QString listed = entry.chopped(1);
        QStringList names;
        context.trap.step([&] { names = folderFileListing(listed, pattern); });
        for (const QString& name : std::as_const(names)) {
            const QString path = acceptedTreeFile(listed, name);
            if (!path.isEmpty())
                context.append(path);
            context.pump.processEvents();
        }
    }
}

/*
 * Rejoins each path of a multiple selection from its folder and name parts and cleans it up; a
 * single path or an empty list passes through unchanged.
 */
#include "ui/main/AddFiles.h"

#include "fs/PathHelpers.h"

QStringList entriesFromDialog(const QStringList& chosen)
{
    if (chosen.size() <= 1)
        return chosen;
    QStringList entries;
    entries.reserve(chosen.size());
    for (const QString& path : chosen)
        entries.append(cleanPath(folderPart(path) + QLatin1Char('/') + namePart(path)));
    return entries;
}

/*
 * Returns the folder of a written save, taken from the first row that has a saved status and a
 * non-empty destination.
 */
#include "engine/place/SavedFolder.h"

#include "engine/place/NotSavedList.h"

#include <QFileInfo>

QString savedFolder(const SaveReport& report)
{
    if (report.end != SaveReport::End::Written)
        return QString();
    for (const PlaceOutcome& row : report.rows) {
        if (isSavedStatus(row.status) && !row.destination.isEmpty())
            return QFileInfo(row.destination).absolutePath();
    }
    return QString();
}

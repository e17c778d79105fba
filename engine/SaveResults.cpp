/*
 * Saves each row's reduced file to its destination with replaceFileSafely and counts saved,
 * skipped and failed rows. The folder check uses the options as read once, at the start.
 */
#include "engine/SaveResults.h"

#include "engine/SafeReplace.h"
#include "fs/PathHelpers.h"
#include "platform/EventPump.h"

SaveReport saveResults(
    const QList<ResultRow>& rows, const std::function<SaveOptions()>& options, EventPump& pump)
{
    SaveReport report;
    if (!SaveRules::destinationUsable(options())) {
        report.folderMissing = true;
        return report;
    }
    for (const ResultRow& row : rows) {
        // Events run before each row, so the options read further down see changes made during
        // them.
        pump.processEvents();
        if (row.reducedPath.isEmpty() || !isRegularFile(row.reducedPath)) {
            ++report.skipped;
            continue;
        }
        const QString destination = SaveRules::destinationPath(row.inputPath, options());
        if (replaceFileSafely(row.reducedPath, destination))
            ++report.saved;
        else
            ++report.failed;
    }
    return report;
}

#include "batch/DryRun.h"

#include "batch/BatchReport.h"
#include "batch/Refusal.h"
#include "engine/run/FileSize.h"

QString dryRunListing(const InputList& inputs, const BatchOptions& options)
{
    QString listing;
    for (const QString& path : inputs.paths) {
        const std::optional<Refusal> refused = refusalOf(inputs, options, path, fileSizeBytes(path));
        if (refused)
            listing += QStringLiteral("%1: %2 %3\n").arg(path, statusText(refused->status), refused->reason);
        else
            listing += QStringLiteral("%1 -> %2\n").arg(path, inputs.destinations.value(path));
    }
    return listing;
}

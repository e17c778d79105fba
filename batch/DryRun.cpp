#include "batch/DryRun.h"

#include "engine/place/OutcomeWords.h"

QString dryRunListing(const InputList& inputs, const BatchOptions& options)
{
    const PlacementPolicy policy = placementPolicy(options);
    QString listing;
    for (const PlaceTask& task : inputs.tasks) {
        if (const std::optional<PlaceOutcome> refused = admit(task, policy))
            listing += QStringLiteral("%1: %2 %3\n")
                           .arg(task.input, OutcomeWords::statusWord(refused->status),
                               OutcomeWords::reasonText(*refused));
        else
            listing += QStringLiteral("%1 -> %2\n").arg(task.input, task.destination);
    }
    return listing;
}

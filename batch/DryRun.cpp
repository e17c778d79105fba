/*
 * Builds the --dry-run listing without converting anything. Each task is checked in the order the
 * run uses, and one line is printed per task.
 */
#include "batch/DryRun.h"

#include "batch/TerminalText.h"
#include "engine/place/OutcomeWords.h"
#include "engine/run/FirstNames.h"
#include "fs/NameBytes.h"

QString dryRunListing(const InputList& inputs, const BatchOptions& options)
{
    const PlacementPolicy policy = placementPolicy(options);
    FirstNames firstNames;
    QString listing;
    for (const PlaceTask& task : inputs.tasks) {
        // The run's order of checks: a second name of one file first, then the engine's admission.
        std::optional<PlaceOutcome> refused;
        // FirstNames remembers each file identity seen; a later path to the same file gets a
        // Skipped outcome whose detail is the earlier path.
        if (const std::optional<QString> first
            = firstNames.earlierName(FileIdentity::of(task.input), task.input)) {
            refused = PlaceOutcome();
            refused->status = PlaceStatus::Skipped;
            refused->reason = PlaceReason::SameFileAsEarlier;
            refused->detail = *first;
        } else {
            refused = admit(task, policy);
        }
        // Refused inputs show their status and reason through shownOutcome; the others show the
        // destination the placement policy gives them.
        if (refused)
            listing += QStringLiteral("%1: %2 %3\n")
                           .arg(shownText(task.input), OutcomeWords::statusWord(refused->status),
                               OutcomeWords::reasonText(shownOutcome(*refused)));
        else
            listing += QStringLiteral("%1 -> %2\n").arg(shownText(task.input), shownText(task.destination));
    }
    return listing;
}

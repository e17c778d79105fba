/*
 * Turns converted result rows into PlannedSave items before anything is written. planOne measures
 * sizes and picks an action from the destination and the policy, and applyDecisions then settles
 * larger results and taken destinations. planSave first runs planOne for every row with an empty
 * destination, which records the outcomes of unreduced rows, and then replans the reduced rows
 * with free destinations in two passes. freeDestination and numberedPath give later rows a
 * numbered name, and SavePlan's queries count and list items for the window's questions.
 */
#include "engine/place/PlacePlan.h"

#include "engine/run/FileSize.h"
#include "fs/FileIdentity.h"
#include "fs/FileWorkWatch.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace {

// The destination itself, or the first numbered name that neither an earlier
// row of this save nor an existing file holds.
QString freeDestination(const QString& wanted, const QSet<QString>& planned, bool& numbered)
{
    // numbered is written on every return, so the caller's flag never keeps a value from an
    // earlier row.
    numbered = false;
    // A name that only an existing file holds is returned as it is: planOne marks it ExistingFile
    // and the policy decides. Only a clash with an earlier row of this save leads to numbering.
    if (!planned.contains(wanted))
        return wanted;
    numbered = true;
    // Counting starts at 2, so a clash on "a.tif" tries "a (2).tif", then "a (3).tif". A candidate
    // must be free both among the planned names and on disk. The loop has no upper bound.
    for (int number = 2;; ++number) {
        const QString candidate = numberedPath(wanted, number);
        if (!planned.contains(candidate) && !pathIsTaken(candidate))
            return candidate;
    }
}

bool hasReducedFile(const ResultRow& row)
{
    // A row has a file only when it is reduced, names a path, and that path is a regular file now.
    // Every other row is planned through outcomeOfUnreduced.
    return row.reduced() && !row.reducedPath.isEmpty() && isRegularFile(row.reducedPath);
}

void settle(PlannedSave& item, PlaceStatus status, PlaceReason reason, qint64 code = 0)
{
    // Settled makes carryOut report item.settled without writing. Only status, reason and code are
    // set here, and withoutWriting copies these together with detail.
    item.action = PlaceAction::Settled;
    item.settled.status = status;
    item.settled.reason = reason;
    item.settled.code = code;
}

// The file's own original as destination: replaced only by a smaller result, and never a link or a
// file with other names (checked again when it is written).
void planOverOriginal(PlannedSave& item)
{
    struct stat info;
    // lstat looks at the name itself, so a link whose target is the original is caught and skipped
    // instead of being replaced.
    if (::lstat(QFile::encodeName(item.inputPath).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return settle(item, PlaceStatus::Skipped, PlaceReason::SymbolicLink);
    // A regular file with several hard links is skipped. The code is the count of other names, so
    // st_nlink 3 reports 2.
    if (S_ISREG(info.st_mode) && info.st_nlink > 1)
        return settle(item, PlaceStatus::Skipped, PlaceReason::OtherNames, qint64(info.st_nlink) - 1);
    // The original is replaced only by a strictly smaller result with both sizes known. An equal
    // size is kept out as KeptLarger.
    if (!isSmallerResult(item.bytesBefore, item.bytesAfter))
        return settle(item, PlaceStatus::KeptLarger, PlaceReason::NotSmaller);
    item.action = PlaceAction::ReplaceOriginal;
}

} // namespace

bool PlannedSave::isLargerNewCopy() const
{
    // Only new copies count: a replaced original has already passed the smaller check, and Settled
    // items write nothing.
    const bool newCopy = action == PlaceAction::WriteNew || action == PlaceAction::ExistingFile;
    // An item already writing the original instead is excluded, so applying the decisions once
    // more neither counts it nor changes it again. An unknown input size (-1) never counts as
    // larger.
    return newCopy && !copiesOriginal && bytesBefore >= 0 && !isSmallerResult(bytesBefore, bytesAfter);
}

int SavePlan::count(PlaceAction action) const
{
    int found = 0;
    for (const PlannedSave& item : items)
        found += item.action == action ? 1 : 0;
    return found;
}

QStringList SavePlan::largerNewCopies() const
{
    QStringList inputs;
    for (const PlannedSave& item : items)
        if (item.isLargerNewCopy())
            inputs << item.inputPath;
    return inputs;
}

QStringList SavePlan::existingDestinations() const
{
    QStringList taken;
    for (const PlannedSave& item : items)
        if (item.action == PlaceAction::ExistingFile)
            taken << item.destination;
    return taken;
}

QString numberedPath(const QString& path, int number)
{
    // folderPart is joined to the name directly, so it must carry its own trailing slash.
    const QString folder = folderPart(path);
    const QString name = namePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // dot <= 0 covers both a missing dot and a leading one: "notes" gives "notes (2)" and
    // ".profile" gives ".profile (2)". Otherwise the number goes before the last suffix, so
    // "a.tar.gz" gives "a.tar (2).gz".
    if (dot <= 0)
        return folder + name + suffix;
    return folder + name.left(dot) + suffix + name.mid(dot);
}

PlaceOutcome outcomeOfUnreduced(const ResultRow& row)
{
    PlaceOutcome outcome;
    outcome.inputPath = row.inputPath;
    outcome.bytesBefore = row.bytesBefore;
    outcome.status = PlaceStatus::NotReduced;
    switch (row.state) {
    case RowState::Failed:
        // A Failed row with exit code -1 and no reason of its own is taken as a crash. Any reason
        // or real exit code keeps ConversionFailed, and both are passed on in detail and code.
        outcome.reason = row.exitCode == -1 && row.failureReason.isEmpty() ? PlaceReason::ConverterCrashed
                                                                           : PlaceReason::ConversionFailed;
        outcome.detail = row.failureReason;
        outcome.code = row.exitCode;
        break;
    case RowState::Stopped:
    case RowState::NotStarted:
        outcome.reason = PlaceReason::RunStopped;
        break;
    case RowState::Skipped:
        outcome.status = PlaceStatus::Skipped;
        // A skipped row that has an earlier name is a second name of a file already in the run.
        // Otherwise its front end's reason becomes the detail.
        outcome.reason
            = row.earlierName.isEmpty() ? PlaceReason::NotAdmitted : PlaceReason::SameFileAsEarlier;
        outcome.detail = row.earlierName.isEmpty() ? row.failureReason : row.earlierName;
        break;
    case RowState::Converting:
        outcome.reason = PlaceReason::StillConverting;
        break;
    case RowState::Reduced:
        // A Reduced row lands here when its file is gone. planSave's first pass also puts every
        // reduced row here, with an empty destination, and its later passes overwrite those items.
        outcome.status = PlaceStatus::Failed;
        outcome.reason = PlaceReason::ReducedFileMissing;
        break;
    }
    return outcome;
}

PlannedSave planOne(const ResultRow& row, const QString& destination, const PlacementPolicy& policy)
{
    noteFileWork("planOne");
    PlannedSave item;
    item.inputPath = row.inputPath;
    item.source = row.reducedPath;
    item.encodings = row.encodings;
    item.root = policy.root();
    item.keepTimes = policy.keepTimes;
    // The sizes stay -1 here, and carryOut then takes bytesBefore from the settled outcome.
    if (!hasReducedFile(row) || destination.isEmpty()) {
        item.settled = outcomeOfUnreduced(row);
        return item;
    }
    // The sizes are measured from disk now rather than taken from the row, so a file changed since
    // conversion is judged by what is actually there.
    item.bytesBefore = fileSizeBytes(row.inputPath);
    item.bytesAfter = fileSizeBytes(row.reducedPath);
    item.destination = destination;
    // The identity the converter saw travels with the item; carryOut refuses to write when the
    // input no longer matches it.
    item.inputIdentity = row.inputIdentity;
    // Replacing the original is considered only when the policy allows it and the destination is
    // the same file as the input by identity. Otherwise a taken destination becomes ExistingFile,
    // even when it is the input itself.
    if (policy.mayReplaceOriginals
        && FileIdentity::of(destination).sameFileAs(FileIdentity::of(row.inputPath)))
        planOverOriginal(item);
    else
        item.action = pathIsTaken(destination) ? PlaceAction::ExistingFile : PlaceAction::WriteNew;
    // applyDecisions also runs on items that planOverOriginal settled. It leaves them settled,
    // because both of its checks need a non-Settled action.
    applyDecisions(item, policy);
    return item;
}

void applyDecisions(PlannedSave& item, const PlacementPolicy& policy)
{
    if (item.isLargerNewCopy()) {
        // KeepOut settles the item. CopyOriginal keeps the action but writes the input itself, so
        // the destination gets an unchanged copy with the original's size.
        if (policy.larger == LargerResults::KeepOut)
            return settle(item, PlaceStatus::KeptLarger, PlaceReason::NotSmaller);
        if (policy.larger == LargerResults::CopyOriginal) {
            item.source = item.inputPath;
            item.bytesAfter = item.bytesBefore;
            item.copiesOriginal = true;
        }
    }
    // Skip settles a taken destination. Under any other policy, replaceExisting records whether
    // carryOut may overwrite it, and when it is false carryOut reports the file as skipped.
    if (item.action == PlaceAction::ExistingFile && policy.existing == ExistingFiles::Skip)
        return settle(item, PlaceStatus::SkippedExisting, PlaceReason::DestinationExists);
    item.replaceExisting = policy.existing == ExistingFiles::Replace;
}

SavePlan planSave(const QList<ResultRow>& rows, const PlacementPolicy& policy)
{
    SavePlan plan;
    // When the folder is not usable the plan has no items at all, not one per row, so callers
    // check folderMissing first.
    if (!policy.destinationUsable()) {
        plan.folderMissing = true;
        return plan;
    }
    // Every row first gets an item planned with an empty destination. Unreduced rows keep their
    // outcome from this pass, and reduced rows are replanned below.
    for (int index = 0; index < rows.size(); ++index) {
        plan.items.append(planOne(rows.at(index), QString(), policy));
        plan.items.last().row = index;
    }
    // Rows whose destination is their own input claim it first, so another
    // row's result never lands on that input.
    QSet<QString> planned;
    // The first pass takes rows whose destination is their own input, and the second takes the
    // rest. So when another row's name falls on an input, that input's own row keeps the name and
    // the other row is numbered, whatever their order.
    for (const bool ownInput : { true, false }) {
        for (int index = 0; index < rows.size(); ++index) {
            const ResultRow& row = rows.at(index);
            const QString destination = policy.destinationFor(row.inputPath);
            if (!hasReducedFile(row)
                || FileIdentity::of(destination).sameFileAs(FileIdentity::of(row.inputPath)) != ownInput)
                continue;
            bool numbered = false;
            const QString free = freeDestination(destination, planned, numbered);
            // The free name is claimed even when planOne then settles the row, so a skipped or
            // kept-out row still holds its name against later rows.
            planned.insert(free);
            plan.items[index] = planOne(row, free, policy);
            // planOne returns a fresh item, so row and numbered have to be set again after it.
            plan.items[index].row = index;
            plan.items[index].numbered = numbered;
        }
    }
    return plan;
}

/*
 * Carries out one PlannedSave and turns what happened into a PlaceOutcome. carryOut fills the
 * outcome from the plan and then branches. Settled items are reported without writing, new files
 * and replaced other files go through writeResult, and the file's own original goes through
 * replaceOriginal. Both writers hand a SafeWriteRequest with finish and check callbacks to
 * writeFileSafely and let written translate its result, and noted then adds the reason words for a
 * copied original or a method 9 result.
 */
#include "engine/place/PlaceStep.h"

#include "engine/place/SafeWrite.h"
#include "fs/CarryAttributes.h"
#include "fs/FileDescriptor.h"
#include "fs/FileWorkWatch.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

PlaceOutcome ended(PlaceOutcome outcome, PlaceStatus status, PlaceReason reason, qint64 code = 0)
{
    // Only status, reason and code change; detail and every other field keep what the caller put
    // there.
    outcome.status = status;
    outcome.reason = reason;
    outcome.code = code;
    return outcome;
}

PlaceOutcome written(PlaceOutcome outcome, const WriteResult& result, PlaceStatus success)
{
    if (result.ok()) {
        // On success only the status changes, so the reason stays as it was until noted fills it
        // in.
        outcome.status = success;
        return outcome;
    }
    if (result.failure == WriteFailure::Refused) {
        // A refusal from a callback carries its own reason, detail and code. A file that has other
        // names at write time is reported as Skipped, just as planning would have settled it; any
        // other refusal is Failed.
        outcome = ended(outcome, PlaceStatus::Failed, result.refusal.reason, result.refusal.code);
        outcome.detail = result.refusal.detail;
        if (result.refusal.reason == PlaceReason::OtherNames)
            outcome.status = PlaceStatus::Skipped;
        return outcome;
    }
    // Exists means something took the destination after planning, and it is reported like a
    // planned skip.
    if (result.failure == WriteFailure::Exists)
        return ended(outcome, PlaceStatus::SkippedExisting, PlaceReason::DestinationExists);
    if (result.failure == WriteFailure::LinkInTheWay) {
        outcome = ended(outcome, PlaceStatus::Failed, PlaceReason::LinkInTheWay);
        outcome.detail = result.detail;
        return outcome;
    }
    // Every remaining failure is a write failure: write keeps the sorted kind, detail the system's
    // text, and folder the place it happened.
    outcome = ended(outcome, PlaceStatus::Failed, PlaceReason::WriteFailed);
    outcome.write = result.failure;
    outcome.detail = result.detail;
    const QString folder = folderPart(outcome.destination);
    // The trailing slash is dropped except for the root itself: "/data/out/" gives "/data/out",
    // while "/" stays "/".
    outcome.folder = folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    return outcome;
}

WriteProblem problem(PlaceReason reason, const QString& detail = QString(), qint64 code = 0)
{
    return { reason, detail, code };
}

bool inputUnchanged(const PlannedSave& item)
{
    return FileIdentity::of(item.inputPath).unchangedFrom(item.inputIdentity);
}

WriteProblem keepTimes(const PlannedSave& item, int file)
{
    // Without keepTimes there is nothing to do. Otherwise carryTimes sets the input's recorded
    // times on the written file's descriptor, and any failure text becomes TimesNotKept.
    if (!item.keepTimes)
        return {};
    const QString failure = carryTimes(item.inputIdentity.accessed, item.inputIdentity.modified, file);
    return failure.isEmpty() ? WriteProblem() : problem(PlaceReason::TimesNotKept, failure);
}

// A new file, or one over another file the plan replaces.
PlaceOutcome writeResult(const PlaceOutcome& outcome, const PlannedSave& item, WriteMode mode)
{
    // The identity is checked before anything is written, and again through lastCheck during the
    // write.
    if (!inputUnchanged(item))
        return ended(outcome, PlaceStatus::Failed, PlaceReason::ChangedSinceReduced);
    // The write flushes the folder itself unless folderSyncedByCaller says the caller does.
    SafeWriteRequest request { item.source, item.destination, mode, item.root, {}, {},
        !item.folderSyncedByCaller, {} };
    // finish is given the written file's descriptor, so the times are set on the new file rather
    // than on the source.
    request.finish = [&item](int file) { return keepTimes(item, file); };
    request.lastCheck = [&item](int, const QByteArray&) {
        return inputUnchanged(item) ? WriteProblem() : problem(PlaceReason::ChangedSinceReduced);
    };
    return written(outcome, writeFileSafely(request), PlaceStatus::Saved);
}

// The original still at its name, still what the converter read, and still
// its only name, checked through the descriptor held since the start.
WriteProblem originalStillThere(int original, const PlannedSave& item, int folder, const QByteArray& name)
{
    // A failed stat counts as a change. The held descriptor must still match what the converter
    // read, the name in the folder must be that same file, and AT_SYMLINK_NOFOLLOW makes a link
    // placed at the name fail the check.
    struct stat held;
    struct stat atName;
    if (::fstat(original, &held) != 0
        || ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0)
        return problem(PlaceReason::ChangedSinceReduced);
    const FileIdentity now = FileIdentity::fromStat(held);
    if (!now.unchangedFrom(item.inputIdentity) || !FileIdentity::fromStat(atName).sameFileAs(now))
        return problem(PlaceReason::ChangedSinceReduced);
    // A hard link made after planning is caught here: st_nlink 2 reports one other name, and the
    // original is left alone.
    if (held.st_nlink > 1)
        return problem(PlaceReason::OtherNames, QString(), qint64(held.st_nlink) - 1);
    return {};
}

PlaceOutcome replaceOriginal(const PlaceOutcome& outcome, const PlannedSave& item)
{
    const QByteArray path = QFile::encodeName(item.inputPath);
    struct stat info;
    // Planning's link and other-names checks are repeated, because the file may have changed since
    // the plan was made.
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return ended(outcome, PlaceStatus::Skipped, PlaceReason::SymbolicLink);
    if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1)
        return ended(outcome, PlaceStatus::Skipped, PlaceReason::OtherNames, qint64(info.st_nlink) - 1);
    // O_NOFOLLOW refuses a link swapped in after the lstat, and O_NONBLOCK stops a FIFO at the
    // name from blocking the open. The descriptor is then checked to be a regular file with the
    // converter's identity.
    const FileDescriptor original(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!original.isOpen() || ::fstat(original.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || !FileIdentity::fromStat(info).unchangedFrom(item.inputIdentity))
        return ended(outcome, PlaceStatus::Failed, PlaceReason::ChangedSinceReduced);

    // The descriptor is held for the whole write: attributes are copied from it and later checks
    // compare against it, not against the path.
    SafeWriteRequest request { item.source, item.destination, WriteMode::Replace, item.root, {}, {},
        !item.folderSyncedByCaller, {} };
    request.finish = [&original, &item](int file) {
        // Owner, group, permissions, ACL and attributes are carried from the held original first.
        // A failure to keep the times is also reported as AttributesNotKept, carrying its own
        // text.
        const QString failure = carryAttributes(original.get(), file);
        if (!failure.isEmpty())
            return problem(PlaceReason::AttributesNotKept, failure);
        const WriteProblem times = keepTimes(item, file);
        return times.none() ? times : problem(PlaceReason::AttributesNotKept, times.detail);
    };
    request.lastCheck = [&original, &item](int folder, const QByteArray& name) {
        return originalStillThere(original.get(), item, folder, name);
    };
    // After the exchange of names: an edit that landed since the last check puts the original back.
    request.replacedCheck = [&item](int replaced) {
        struct stat now;
        // The moved-out file no longer has its name, so only its content identity is compared.
        return ::fstat(replaced, &now) == 0
                && FileIdentity::fromStat(now).contentUnchangedFrom(item.inputIdentity)
            ? WriteProblem()
            : problem(PlaceReason::ChangedSinceReduced);
    };
    return written(outcome, writeFileSafely(request), PlaceStatus::Replaced);
}

PlaceOutcome withoutWriting(PlaceOutcome outcome, const PlannedSave& item)
{
    // The planned sizes stay, except that an outcome with nothing placed has no after-size.
    outcome.status = item.settled.status;
    outcome.reason = item.settled.reason;
    outcome.detail = item.settled.detail;
    outcome.code = item.settled.code;
    if (outcome.status == PlaceStatus::NotReduced || outcome.status == PlaceStatus::Failed)
        outcome.bytesAfter = -1;
    return outcome;
}

// What a save adds in words: a copied original says so, a result of method 9 names its encodings.
PlaceOutcome noted(PlaceOutcome outcome, const PlannedSave& item)
{
    // Only saves get words; any other outcome keeps its own reason.
    if (!isSavedStatus(outcome.status))
        return outcome;
    // A copied original takes precedence over encodings, so a method 9 result written as a copy of
    // the original names no encodings.
    if (item.copiesOriginal) {
        outcome.reason = PlaceReason::OriginalCopied;
    } else if (!item.encodings.isEmpty()) {
        outcome.reason = PlaceReason::Encodings;
        outcome.detail = item.encodings;
    }
    return outcome;
}

} // namespace

PlaceOutcome carryOut(const PlannedSave& item)
{
    noteFileWork("carryOut");
    PlaceOutcome outcome;
    outcome.row = item.row;
    outcome.inputPath = item.inputPath;
    outcome.destination = item.destination;
    outcome.numbered = item.numbered;
    // An item settled before measuring has bytesBefore -1, so the input size is taken from the
    // row's settled outcome instead.
    outcome.bytesBefore = item.action == PlaceAction::Settled && item.bytesBefore < 0
        ? item.settled.bytesBefore
        : item.bytesBefore;
    outcome.bytesAfter = item.bytesAfter;
    switch (item.action) {
    case PlaceAction::Settled:
        return withoutWriting(outcome, item);
    case PlaceAction::ExistingFile:
        // An existing file that neither the policy nor the user allowed to be replaced is skipped
        // without touching disk.
        if (!item.replaceExisting)
            return ended(outcome, PlaceStatus::SkippedExisting, PlaceReason::DestinationExists);
        // Another file at the destination is replaced in Replace mode; only the file's own
        // original goes through replaceOriginal with its descriptor and attribute checks.
        return noted(writeResult(outcome, item, WriteMode::Replace), item);
    case PlaceAction::ReplaceOriginal:
        return noted(replaceOriginal(outcome, item), item);
    case PlaceAction::WriteNew:
        break;
    }
    // NewFileOnly never overwrites: a file that appeared at the destination since planning gives
    // Exists, which is reported as SkippedExisting.
    return noted(writeResult(outcome, item, WriteMode::NewFileOnly), item);
}

/*
 * Turns one planned row into a RowSaveOutcome. carryOut copies the row's facts into the outcome,
 * then either ends it at once (not reduced, kept larger, skipped existing) or passes it to
 * writeResult or replaceOriginal. Those two build a SafeWriteRequest and hand it to
 * writeFileSafely. Both first confirm that the input still matches the identity recorded when it
 * was reduced. Both give the request a finish callback, which puts times and, for a replaced
 * original, attributes on the new file, and a lastCheck callback, which repeats the identity
 * check. written then maps the WriteResult to a status, a reason and a report group.
 */
#include "engine/save/SaveStep.h"

#include "engine/save/SafeWrite.h"
#include "fs/CarryAttributes.h"
#include "fs/FileDescriptor.h"

#include <QFile>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Prefix that replaceOriginal's finish puts on any attribute or time it could not carry; written
// groups reasons by it.
const QLatin1String kNotKept("not replaced: cannot keep ");
const QLatin1String kOtherNamesGroup("has other names (hard links)");

// On success the given status is set. Otherwise Exists becomes SkippedExisting and every other
// failure becomes Failed, with the group picked from how the reason begins: "not replaced: cannot
// keep its times (...)" falls in the attributes group, and "has 2 other names ..." falls in
// kOtherNamesGroup.
RowSaveOutcome written(RowSaveOutcome outcome, const WriteResult& result, SaveStatus success)
{
    if (result.ok()) {
        outcome.status = success;
        return outcome;
    }
    outcome.status
        = result.failure == WriteFailure::Exists ? SaveStatus::SkippedExisting : SaveStatus::Failed;
    outcome.reason = failureText(result);
    if (result.failure == WriteFailure::LinkInTheWay)
        outcome.group = QStringLiteral("a symbolic link is in the way; nothing is written through it");
    else if (outcome.reason.startsWith(kNotKept))
        outcome.group
            = QStringLiteral("not replaced: its owner, group, permissions or attributes cannot be kept");
    else if (outcome.reason.startsWith(QLatin1String("has ")))
        outcome.group = kOtherNamesGroup;
    return outcome;
}

// Sets status, reason and group together, so an earlier group is cleared when none is given.
RowSaveOutcome ended(
    RowSaveOutcome outcome, SaveStatus status, const QString& reason, const QString& group = {})
{
    outcome.status = status;
    outcome.reason = reason;
    outcome.group = group;
    return outcome;
}

// Counts the names besides this one: 3 links give "has 2 other names (hard links)", and 2 links
// give the singular text. Callers pass only counts above 1.
QString otherNamesReason(nlink_t links)
{
    const nlink_t others = links - 1;
    return others == 1 ? QStringLiteral("has 1 other name (a hard link)")
                       : QStringLiteral("has %1 other names (hard links)").arg(others);
}

bool inputUnchanged(const PlannedSave& item)
{
    return FileIdentity::of(item.inputPath).unchangedFrom(item.inputIdentity);
}

// Empty when times are not to be kept or were set. Otherwise it is carryTimes' text with "cannot
// keep " in front, e.g. "cannot keep its times (...)".
QString keepTimes(const PlannedSave& item, int file)
{
    if (!item.keepTimes)
        return {};
    const QString problem = carryTimes(item.inputIdentity.accessed, item.inputIdentity.modified, file);
    return problem.isEmpty() ? problem : QStringLiteral("cannot keep ") + problem;
}

// A new file, or one over another file the user chose to replace.
RowSaveOutcome writeResult(const RowSaveOutcome& outcome, const PlannedSave& item, WriteMode mode)
{
    // Checked before anything is written; lastCheck below hands writeFileSafely the same test to
    // repeat.
    if (!inputUnchanged(item))
        return ended(outcome, SaveStatus::Failed, changedSinceReducedReason());
    SafeWriteRequest request { item.source, item.destination, mode, item.root, {}, {} };
    // Only times are carried here; a new file, or another file being replaced, gets no owner or
    // attributes from the input.
    request.finish = [&item](int file) { return keepTimes(item, file); };
    request.lastCheck = [&item](int, const QByteArray&) {
        return inputUnchanged(item) ? QString() : changedSinceReducedReason();
    };
    return written(outcome, writeFileSafely(request), SaveStatus::Saved);
}

// The original still at its name, still what the converter read, and still
// its only name, checked through the descriptor held since the start.
QString originalStillThere(int original, const PlannedSave& item, int folder, const QByteArray& name)
{
    struct stat held;
    struct stat atName;
    // held describes the file open since the start, and atName describes what the folder's entry
    // names now, without following a link. A link or another file put at the name is therefore
    // noticed.
    if (::fstat(original, &held) != 0
        || ::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0)
        return changedSinceReducedReason();
    const FileIdentity now = FileIdentity::fromStat(held);
    if (!now.unchangedFrom(item.inputIdentity) || !FileIdentity::fromStat(atName).sameFileAs(now))
        return changedSinceReducedReason();
    // Links are counted on the held file, so a hard link made after replaceOriginal's first lstat
    // still stops the replace.
    if (held.st_nlink > 1)
        return otherNamesReason(held.st_nlink);
    return {};
}

RowSaveOutcome replaceOriginal(const RowSaveOutcome& outcome, const PlannedSave& item)
{
    const QByteArray path = QFile::encodeName(item.inputPath);
    struct stat info;
    // A link at the input path is neither replaced nor followed.
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return ended(outcome, SaveStatus::Skipped,
            QStringLiteral("a symbolic link; the file it points to was not replaced"));
    if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1)
        return ended(outcome, SaveStatus::Skipped, otherNamesReason(info.st_nlink), kOtherNamesGroup);
    // O_NOFOLLOW makes the open fail if a link took the name after the lstat above. O_NONBLOCK
    // keeps a FIFO found there from blocking the open, and the S_ISREG test below then rejects it.
    const FileDescriptor original(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!original.isOpen() || ::fstat(original.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || !FileIdentity::fromStat(info).unchangedFrom(item.inputIdentity))
        return ended(outcome, SaveStatus::Failed, changedSinceReducedReason());

    SafeWriteRequest request { item.source, item.destination, WriteMode::Replace, item.root, {}, {} };
    // Attributes are carried before times, and a problem from either gets "not replaced: " in
    // front, e.g. "not replaced: cannot keep its owner and group (operation not permitted)", which
    // written groups by kNotKept.
    request.finish = [&original, &item](int file) {
        const QString problem = carryAttributes(original.get(), file);
        if (!problem.isEmpty())
            return kNotKept + problem;
        const QString times = keepTimes(item, file);
        return times.isEmpty() ? times : QStringLiteral("not replaced: ") + times;
    };
    // original is captured by reference; it stays open until this function returns, after
    // writeFileSafely is done.
    request.lastCheck = [&original, &item](int folder, const QByteArray& name) {
        return originalStillThere(original.get(), item, folder, name);
    };
    return written(outcome, writeFileSafely(request), SaveStatus::Replaced);
}

} // namespace

// Example: 1000 bytes before and 1180 after give lround(18.0) = 18, so "(+18 %)". A before size of
// zero or less, or an after size not above it, gives the plain text, so no division by zero
// happens.
QString keptLargerReason(qint64 bytesBefore, qint64 bytesAfter)
{
    if (bytesBefore <= 0 || bytesAfter <= bytesBefore)
        return QStringLiteral("kept because not smaller than the original");
    const long growth = std::lround(100.0 * double(bytesAfter - bytesBefore) / double(bytesBefore));
    return QStringLiteral("kept because larger than the original (+%1 %)").arg(growth);
}

QString changedSinceReducedReason()
{
    return QStringLiteral("changed since it was reduced");
}

RowSaveOutcome carryOut(const PlannedSave& item, bool replaceExisting)
{
    RowSaveOutcome outcome;
    outcome.row = item.row;
    outcome.inputPath = item.inputPath;
    outcome.destination = item.destination;
    outcome.numbered = item.numbered;
    outcome.bytesBefore = item.bytesBefore;
    outcome.bytesAfter = item.bytesAfter;
    // Fields are copied first so every outcome, early endings included, carries its row, paths and
    // sizes.
    switch (item.action) {
    case SaveAction::NotReduced:
        return ended(outcome, SaveStatus::NotReduced, item.reason, item.group);
    case SaveAction::KeepLarger:
        // The group is the plain text from keptLargerReason(0, 0), so rows with different
        // percentages share one group.
        return ended(outcome, SaveStatus::KeptLarger, keptLargerReason(item.bytesBefore, item.bytesAfter),
            keptLargerReason(0, 0));
    case SaveAction::ExistingFile:
        if (!replaceExisting)
            return ended(outcome, SaveStatus::SkippedExisting,
                QStringLiteral("a file of that name already exists (skipped)"));
        return writeResult(outcome, item, WriteMode::Replace);
    case SaveAction::ReplaceOriginal:
        return replaceOriginal(outcome, item);
    // WriteNew, and any value not listed, writes a new file only.
    case SaveAction::WriteNew:
        break;
    }
    return writeResult(outcome, item, WriteMode::NewFileOnly);
}

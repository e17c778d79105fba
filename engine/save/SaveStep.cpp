#include "engine/save/SaveStep.h"

#include "engine/save/SafeWrite.h"

#include <cmath>

namespace {

RowSaveOutcome written(RowSaveOutcome outcome, const WriteResult& result, SaveStatus success)
{
    if (result.ok()) {
        outcome.status = success;
        return outcome;
    }
    outcome.status
        = result.failure == WriteFailure::Exists ? SaveStatus::SkippedExisting : SaveStatus::Failed;
    outcome.reason = failureText(result);
    return outcome;
}

} // namespace

QString keptLargerReason(qint64 bytesBefore, qint64 bytesAfter)
{
    if (bytesBefore <= 0 || bytesAfter <= bytesBefore)
        return QStringLiteral("kept because not smaller than the original");
    const long growth = std::lround(100.0 * double(bytesAfter - bytesBefore) / double(bytesBefore));
    return QStringLiteral("kept because larger than the original (+%1 %)").arg(growth);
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
    switch (item.action) {
    case SaveAction::NotReduced:
        outcome.status = SaveStatus::NotReduced;
        return outcome;
    case SaveAction::KeepLarger:
        outcome.status = SaveStatus::KeptLarger;
        outcome.reason = keptLargerReason(item.bytesBefore, item.bytesAfter);
        return outcome;
    case SaveAction::ExistingFile:
        if (!replaceExisting) {
            outcome.status = SaveStatus::SkippedExisting;
            outcome.reason = QStringLiteral("a file of that name already exists (skipped)");
            return outcome;
        }
        return written(
            outcome, writeFileSafely(item.source, item.destination, WriteMode::Replace), SaveStatus::Saved);
    case SaveAction::ReplaceOriginal:
        return written(outcome, writeFileSafely(item.source, item.destination, WriteMode::Replace),
            SaveStatus::Replaced);
    case SaveAction::WriteNew:
        break;
    }
    return written(
        outcome, writeFileSafely(item.source, item.destination, WriteMode::NewFileOnly), SaveStatus::Saved);
}

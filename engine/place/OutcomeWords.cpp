/*
 * Turns placement statuses, reasons and write failures into the words users see. reasonText gives
 * a file's own reason, often filled from the outcome's path, sizes, code or converter detail.
 * groupText gives the shared heading for a kind of reason, and several reasons map to one heading.
 * writeFailureText words a WriteFailure with an optional folder, systemReason words an errno, and
 * namesList shortens a list of names.
 */
#include "engine/place/OutcomeWords.h"

#include "engine/place/PercentText.h"
#include "engine/run/EncodingSummary.h"

#include <cmath>
#include <cstring>

namespace OutcomeWords {

namespace {

// The converter's own detail wins when present. Otherwise an exit code of 0 leaves the code out,
// and any other code is shown, such as "(exit code 2)".
QString converterFailure(const PlaceOutcome& outcome)
{
    if (!outcome.detail.isEmpty())
        return outcome.detail;
    if (outcome.code == 0)
        return QStringLiteral("the converter wrote no file");
    return QStringLiteral("the converter wrote no file (exit code %1)").arg(outcome.code);
}

// others counts the other names, not all links, so 1 takes the singular wording.
QString otherNames(qint64 others)
{
    return others == 1 ? QStringLiteral("has 1 other name (a hard link)")
                       : QStringLiteral("has %1 other names (hard links)").arg(others);
}

// Falls back to the group heading when the original size is not positive or the result is no
// larger. Otherwise, for example, 100 to 118 bytes reads "kept because larger than the original
// (+18 %)".
QString keptLarger(qint64 bytesBefore, qint64 bytesAfter)
{
    if (bytesBefore <= 0 || bytesAfter <= bytesBefore)
        return groupText(PlaceReason::NotSmaller);
    return QStringLiteral("kept because larger than the original (%1)")
        .arg(changePercentText(bytesBefore, bytesAfter));
}

} // namespace

QString statusWord(PlaceStatus status)
{
    switch (status) {
    case PlaceStatus::Saved:
        return QStringLiteral("saved");
    case PlaceStatus::Replaced:
        return QStringLiteral("replaced");
    case PlaceStatus::KeptLarger:
        return QStringLiteral("kept-larger");
    case PlaceStatus::SkippedExisting:
        return QStringLiteral("skipped-exists");
    case PlaceStatus::Skipped:
        return QStringLiteral("skipped");
    // NotReduced shares the word "failed" with Failed, as does any value outside the listed cases.
    case PlaceStatus::NotReduced:
    case PlaceStatus::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// Each reason has its own wording. Several of them read fields of the outcome: detail,
// destination, code, the byte sizes or the write failure.
QString reasonText(const PlaceOutcome& outcome)
{
    switch (outcome.reason) {
    case PlaceReason::None:
        return QString();
    case PlaceReason::ConversionFailed:
        return converterFailure(outcome);
    case PlaceReason::ConverterCrashed:
        return QStringLiteral("the converter ended abnormally");
    case PlaceReason::RunStopped:
        return QStringLiteral("the run was stopped");
    case PlaceReason::StillConverting:
        return QStringLiteral("still being converted");
    case PlaceReason::ReducedFileMissing:
        return QStringLiteral("the reduced file is missing");
    case PlaceReason::SameFileAsEarlier:
        return QStringLiteral("the same file as %1").arg(outcome.detail);
    case PlaceReason::NotAdmitted:
        // NotAdmitted carries its whole wording in detail, which is passed through unchanged.
        return outcome.detail;
    case PlaceReason::NoSuchPath:
        return QStringLiteral("no such file or folder");
    case PlaceReason::NotRegularFile:
        return QStringLiteral("not a regular file");
    case PlaceReason::UndecodableName:
        return QStringLiteral("the name is not valid UTF-8; rename the file to reduce it");
    case PlaceReason::UndecodableFolder:
        return QStringLiteral("the folder name is not valid UTF-8; its files were not reduced");
    case PlaceReason::FolderUnreadable:
        // code holds an errno here, narrowed to int for strerror.
        return QStringLiteral("cannot read the folder: ") + systemReason(int(outcome.code));
    case PlaceReason::InputUnreadable:
        return QStringLiteral("cannot read the file: ") + systemReason(int(outcome.code));
    case PlaceReason::DestinationExists:
        return QStringLiteral("%1 already exists (skipped)").arg(outcome.destination);
    case PlaceReason::NotSmaller:
        return keptLarger(outcome.bytesBefore, outcome.bytesAfter);
    case PlaceReason::OriginalCopied:
        return QStringLiteral("the original copied: the result was not smaller");
    case PlaceReason::ChangedSinceReduced:
        return QStringLiteral("changed since it was reduced");
    case PlaceReason::ChangedWhileReplaced:
        return QStringLiteral("replaced, but it changed during the save: that change is lost");
    case PlaceReason::SymbolicLink:
        return QStringLiteral("a symbolic link; the file it points to was not replaced");
    case PlaceReason::OtherNames:
        return otherNames(outcome.code);
    case PlaceReason::LinkInTheWay:
        return QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(outcome.detail);
    case PlaceReason::AttributesNotKept:
        return QStringLiteral("not replaced: cannot keep ") + outcome.detail;
    case PlaceReason::TimesNotKept:
        return QStringLiteral("cannot keep ") + outcome.detail;
    case PlaceReason::WriteFailed:
        return writeFailureText(outcome.write, outcome.detail, outcome.folder);
    case PlaceReason::Encodings:
        return encodingSummary(outcome.detail);
    }
    // Reached only for a reason value outside the listed cases, because every listed case returns.
    return QString();
}

// Reasons that share a heading form one group in the not-saved list. For example, ConverterCrashed
// and ReducedFileMissing join ConversionFailed under one heading.
QString groupText(PlaceReason reason)
{
    switch (reason) {
    case PlaceReason::ConversionFailed:
    case PlaceReason::ConverterCrashed:
    case PlaceReason::ReducedFileMissing:
        return QStringLiteral("not reduced: the conversion failed");
    case PlaceReason::RunStopped:
    case PlaceReason::StillConverting:
        return QStringLiteral("not reduced: the run was stopped");
    case PlaceReason::SameFileAsEarlier:
        return QStringLiteral("a second name of a file already taken");
    case PlaceReason::NotAdmitted:
        return QStringLiteral("skipped");
    case PlaceReason::NoSuchPath:
    case PlaceReason::NotRegularFile:
    case PlaceReason::UndecodableName:
    case PlaceReason::UndecodableFolder:
    case PlaceReason::FolderUnreadable:
    case PlaceReason::InputUnreadable:
        return QStringLiteral("cannot be read");
    case PlaceReason::DestinationExists:
        return QStringLiteral("a file already exists at the destination (skipped)");
    case PlaceReason::NotSmaller:
        return QStringLiteral("kept because not smaller than the original");
    case PlaceReason::ChangedSinceReduced:
        return QStringLiteral("changed since it was reduced");
    case PlaceReason::ChangedWhileReplaced:
        return QStringLiteral("replaced, but changed during the save: the change is lost");
    case PlaceReason::SymbolicLink:
        return QStringLiteral("a symbolic link; the file it points to was not replaced");
    case PlaceReason::OtherNames:
        return QStringLiteral("has other names (hard links)");
    case PlaceReason::LinkInTheWay:
        return QStringLiteral("a symbolic link is in the way; nothing is written through it");
    case PlaceReason::AttributesNotKept:
    case PlaceReason::TimesNotKept:
        return QStringLiteral(
            "not replaced: its owner, group, permissions, attributes or times cannot be kept");
    case PlaceReason::WriteFailed:
        return QStringLiteral("could not be written");
    case PlaceReason::None:
    case PlaceReason::OriginalCopied:
    case PlaceReason::Encodings:
        // None, OriginalCopied and Encodings get no heading, as does any unlisted value.
        break;
    }
    return QString();
}

QString writeFailureText(WriteFailure failure, const QString& detail, const QString& folder)
{
    // in is appended only to the permission wording. The read-only and missing-folder cases use ":
    // folder" instead. An empty folder adds nothing, so the text reads just "no permission to
    // write".
    const QString in = folder.isEmpty() ? QString() : QStringLiteral(" in ") + folder;
    switch (failure) {
    case WriteFailure::None:
        return QString();
    case WriteFailure::Exists:
        return QStringLiteral("a file of that name already exists");
    case WriteFailure::NoPermission:
        return QStringLiteral("no permission to write") + in;
    case WriteFailure::ReadOnlyFileSystem:
        return QStringLiteral("read-only file system")
            + (folder.isEmpty() ? QString() : QStringLiteral(": ") + folder);
    case WriteFailure::DiskFull:
        return QStringLiteral("disk full");
    case WriteFailure::FolderMissing:
        return QStringLiteral("folder missing")
            + (folder.isEmpty() ? QString() : QStringLiteral(": ") + folder);
    case WriteFailure::SourceMissing:
        return QStringLiteral("the reduced file is missing");
    case WriteFailure::FolderInTheWay:
        return QStringLiteral("a folder of that name is in the way");
    case WriteFailure::LinkInTheWay:
        return QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(detail);
    case WriteFailure::Refused:
        return detail;
    case WriteFailure::Other:
        break;
    }
    // Other and any unlisted value use detail in lower case, or a fixed sentence when detail is
    // empty.
    return detail.isEmpty() ? QStringLiteral("the file could not be written") : detail.toLower();
}

QString systemReason(int errorNumber)
{
    // strerror returns the C library's text in the locale's encoding, so it is read as local 8-bit
    // before it is lowered.
    return QString::fromLocal8Bit(std::strerror(errorNumber)).toLower();
}

QString namesList(const QStringList& names, int shown)
{
    // Example: five names with shown 3 give three lines and "and 2 more". When shown is at or
    // above the count, every name is listed without the extra line.
    QStringList lines = names.mid(0, shown);
    if (names.size() > shown)
        lines << QStringLiteral("and %1 more").arg(names.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace OutcomeWords

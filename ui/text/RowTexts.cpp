/*
 * Turns one ResultRow into the texts of the results list: the size columns, the result column and
 * the tool tip, chosen by the row's state. Both switches cover each RowState and return an empty
 * string for any other value. For a reduced row, resultText reuses resultToolTip so the column and
 * the tip read the same.
 */
#include "ui/text/RowTexts.h"

#include "engine/place/PercentText.h"
#include "ui/text/SizeText.h"

QString sizeBeforeText(const ResultRow& row, const QLocale& locale)
{
    return fileSizeText(row.bytesBefore, locale);
}

QString sizeAfterText(const ResultRow& row, const QLocale& locale)
{
    // Only a Reduced row shows a measured size; every other state shows one of the fixed words
    // from the header, or nothing while converting.
    switch (row.state) {
    case RowState::Converting:
        return QString();
    case RowState::Reduced:
        return fileSizeText(row.bytesAfter, locale);
    case RowState::Failed:
        return QString::fromLatin1(kFailToReduce);
    case RowState::Stopped:
        return QString::fromLatin1(kStoppedSize);
    case RowState::NotStarted:
        return QString::fromLatin1(kNotStartedSize);
    case RowState::Skipped:
        return QString::fromLatin1(kSkippedSize);
    }
    return QString();
}

QString resultToolTip(const ResultRow& row)
{
    // A row whose result is not reduced has no share to show; its tip is the failure reason, or a
    // fixed sentence when the reason is empty.
    if (!row.reduced())
        return row.failureReason.isEmpty() ? QStringLiteral("The converter wrote no file.")
                                           : row.failureReason;
    // Without a positive input size and a non-negative output size there is no share to compute,
    // so the tip stays empty.
    if (row.bytesBefore <= 0 || row.bytesAfter < 0)
        return QString();
    // Example: 1000 bytes before and 140 after take this branch; 1000 before and 1180 after take
    // the next one; equal sizes fall through to the last line.
    if (row.bytesAfter < row.bytesBefore)
        return changePercentText(row.bytesBefore, row.bytesAfter);
    if (row.bytesAfter > row.bytesBefore)
        return QStringLiteral("larger than the original (%1)")
            .arg(changePercentText(row.bytesBefore, row.bytesAfter));
    return QStringLiteral("the same size as the original");
}

QString resultText(const ResultRow& row)
{
    switch (row.state) {
    case RowState::Converting:
        return QString();
    case RowState::Reduced:
        return resultToolTip(row);
    case RowState::Failed:
        return QStringLiteral("failed: ") + converterFailureText(row);
    case RowState::Stopped:
        return QStringLiteral("stopped before it was done");
    case RowState::NotStarted:
        return QStringLiteral("not started: the run was stopped");
    case RowState::Skipped:
        return QStringLiteral("skipped: ") + row.failureReason;
    }
    return QString();
}

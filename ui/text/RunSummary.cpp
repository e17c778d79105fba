/*
 * Sums up a run's rows as words for the results window: a count line from runSummaryText and a
 * size line from runTotalsText. Both count a row by resultShrank or resultGrew, so a row that
 * stayed the same size counts as neither reduced nor grown.
 */
#include "ui/text/RunSummary.h"

#include "engine/place/PercentText.h"

#include <algorithm>

namespace {

// "; 1 is larger than its original" or "; 2 are larger than their originals"; empty for none.
QString grownText(qsizetype grown)
{
    if (grown == 0)
        return QString();
    return grown == 1 ? QStringLiteral("; 1 is larger than its original")
                      : QStringLiteral("; %1 are larger than their originals").arg(grown);
}

} // namespace

QString runSummaryText(const QList<ResultRow>& rows)
{
    if (rows.isEmpty())
        return QString();
    const auto reduced = std::count_if(rows.cbegin(), rows.cend(), resultShrank);
    const auto grown = std::count_if(rows.cbegin(), rows.cend(), resultGrew);
    // Singular or plural follows the total row count, not the reduced count: 1 of 2 gives "files
    // were".
    const QString files = rows.size() == 1 ? QStringLiteral("file was") : QStringLiteral("files were");
    const QString counted
        = QStringLiteral("%1 of %2 %3 reduced%4.").arg(reduced).arg(rows.size()).arg(files, grownText(grown));
    return runWasStopped(rows) ? QStringLiteral("The run was stopped: ") + counted : counted;
}

QString runTotalsText(const QList<ResultRow>& rows, const QLocale& locale)
{
    qint64 before = 0;
    qint64 after = 0;
    // Only rows that shrank are added up, so grown or failed rows do not lower the share saved.
    for (const ResultRow& row : rows) {
        if (!resultShrank(row))
            continue;
        before += row.bytesBefore;
        after += row.bytesAfter;
    }
    // Zero exactly when no row shrank, which leaves the totals line out.
    if (before <= 0)
        return QString();
    const auto size = [&](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    };
    return QStringLiteral("%1 before, %2 after: %3 % saved")
        .arg(size(before), size(after), changeShareText(before, after));
}

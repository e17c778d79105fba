/*
 * Builds a run's two closing lines from its rows: a count of Reduced rows, prefixed when the run
 * was stopped, and the byte totals of the Reduced rows whose sizes are known.
 */
#include "engine/run/RunSummary.h"

#include <algorithm>
#include <cmath>

bool runWasStopped(const QList<ResultRow>& rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const ResultRow& row) {
        return row.state == RowState::Stopped || row.state == RowState::NotStarted;
    });
}

QString runSummaryText(const QList<ResultRow>& rows)
{
    if (rows.isEmpty())
        return QString();
    const auto reduced
        = std::count_if(rows.cbegin(), rows.cend(), [](const ResultRow& row) { return row.reduced(); });
    // The verb follows the row count: one row gives "1 of 1 file was reduced."
    const QString files = rows.size() == 1 ? QStringLiteral("file was") : QStringLiteral("files were");
    const QString counted = QStringLiteral("%1 of %2 %3 reduced.").arg(reduced).arg(rows.size()).arg(files);
    return runWasStopped(rows) ? QStringLiteral("The run was stopped: ") + counted : counted;
}

QString runTotalsText(const QList<ResultRow>& rows, const QLocale& locale)
{
    qint64 before = 0;
    qint64 after = 0;
    for (const ResultRow& row : rows) {
        if (!row.reduced() || row.bytesBefore < 0 || row.bytesAfter < 0)
            continue;
        before += row.bytesBefore;
        after += row.bytesAfter;
    }
    if (before <= 0)
        return QString();
    // The share is of the size before, rounded: 1000 bytes before and 330 after gives 67 % saved,
    // 1000 and 1050 gives 5 % larger, equal sizes 0 % saved.
    const long percent = std::lround(100.0 * double(std::abs(before - after)) / double(before));
    const QString share = after > before ? QStringLiteral("%1 % larger").arg(percent)
                                         : QStringLiteral("%1 % saved").arg(percent);
    const auto size = [&](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    };
    return QStringLiteral("%1 before, %2 after: %3").arg(size(before), size(after), share);
}

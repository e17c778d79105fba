#include "engine/run/ResultRow.h"

#include <cmath>

QString resultToolTip(const ResultRow& row)
{
    if (!row.reduced())
        return row.failureReason.isEmpty() ? QStringLiteral("The converter wrote no file.")
                                           : row.failureReason;
    if (row.bytesBefore <= 0 || row.bytesAfter < 0)
        return QString();
    const long percent
        = std::lround(100.0 * double(std::abs(row.bytesBefore - row.bytesAfter)) / double(row.bytesBefore));
    if (row.bytesAfter < row.bytesBefore)
        return QStringLiteral("\u2212%1 %").arg(percent);
    if (row.bytesAfter > row.bytesBefore)
        return QStringLiteral("larger than the original (+%1 %)").arg(percent);
    return QStringLiteral("the same size as the original");
}

bool resultGrew(const ResultRow& row)
{
    return row.reduced() && row.bytesBefore >= 0 && row.bytesAfter > row.bytesBefore;
}

QString converterFailureText(const ResultRow& row)
{
    return row.failureReason.isEmpty() ? QStringLiteral("the converter wrote no file") : row.failureReason;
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

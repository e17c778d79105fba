/*
 * Small checks and texts over result rows for the summary and save code: the size checks hold only
 * for Reduced rows whose sizes were measured, and the stop check looks for a Stopped or NotStarted
 * row.
 */
#include "engine/run/ResultRow.h"

#include <algorithm>

bool resultGrew(const ResultRow& row)
{
    return row.reduced() && row.bytesBefore >= 0 && row.bytesAfter > row.bytesBefore;
}

bool resultShrank(const ResultRow& row)
{
    return row.reduced() && row.bytesAfter >= 0 && row.bytesAfter < row.bytesBefore;
}

QString converterFailureText(const ResultRow& row)
{
    return row.failureReason.isEmpty() ? QStringLiteral("the converter wrote no file") : row.failureReason;
}

bool runWasStopped(const QList<ResultRow>& rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const ResultRow& row) {
        return row.state == RowState::Stopped || row.state == RowState::NotStarted;
    });
}

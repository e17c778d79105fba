#include "engine/run/RunSummary.h"

#include <algorithm>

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
    const QString files = rows.size() == 1 ? QStringLiteral("file was") : QStringLiteral("files were");
    const QString counted = QStringLiteral("%1 of %2 %3 reduced.").arg(reduced).arg(rows.size()).arg(files);
    return runWasStopped(rows) ? QStringLiteral("The run was stopped: ") + counted : counted;
}

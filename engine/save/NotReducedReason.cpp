/*
 * Maps a row's state to the save's reason text; only Skipped rows get a group, so all skipped
 * files share one heading while every other distinct reason forms its own group.
 */
#include "engine/save/NotReducedReason.h"

NotReducedReason notReducedReason(const ResultRow& row)
{
    switch (row.state) {
    case RowState::Failed:
        return { QStringLiteral("failed: ") + converterFailureText(row), {} };
    case RowState::Stopped:
    case RowState::NotStarted:
        return { QStringLiteral("not reduced: the run was stopped"), {} };
    case RowState::Skipped:
        return { QStringLiteral("skipped: ") + row.failureReason, QStringLiteral("skipped") };
    case RowState::Converting:
        return { QStringLiteral("not reduced: still being converted"), {} };
    case RowState::Reduced:
        break;
    }
    return { QStringLiteral("the reduced file is missing"), {} };
}

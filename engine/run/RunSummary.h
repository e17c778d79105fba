#pragma once

#include "engine/run/ResultRow.h"

#include <QList>
#include <QString>

// One line about a finished run for the results window: "3 of 4 files were
// reduced.", or after a stop "The run was stopped: 1 of 4 files were reduced."
// A run counts as stopped when a row is Stopped or NotStarted. Empty without rows.
QString runSummaryText(const QList<ResultRow>& rows);

// Whether the run was stopped before every file was done.
bool runWasStopped(const QList<ResultRow>& rows);

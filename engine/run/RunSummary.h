#pragma once

#include "engine/run/ResultRow.h"

#include <QList>
#include <QLocale>
#include <QString>

// One line about a finished run for the results window: "3 of 4 files were
// reduced.", or after a stop "The run was stopped: 1 of 4 files were reduced."
// A run counts as stopped when a row is Stopped or NotStarted. Empty without rows.
QString runSummaryText(const QList<ResultRow>& rows);

// Whether the run was stopped before every file was done.
bool runWasStopped(const QList<ResultRow>& rows);

// The totals of the files that were reduced: "12.3 MB before, 4.1 MB after: 67 % saved" (or
// "5 % larger" when together they grew). Empty when no file was reduced.
QString runTotalsText(const QList<ResultRow>& rows, const QLocale& locale = QLocale());

#pragma once

#include "engine/run/ResultRow.h"

#include <QList>
#include <QLocale>
#include <QString>

// One line about a finished run for the results window: "3 of 4 files were
// reduced.", or after a stop "The run was stopped: 1 of 4 files were reduced."
// A file counts as reduced only when its result is smaller than its input; the
// results that grew are named after the count: "6 of 9 files were reduced; 1
// is larger than its original." A run counts as stopped when a row is Stopped
// or NotStarted. Empty without rows.
QString runSummaryText(const QList<ResultRow>& rows);

// The totals of the files whose result is smaller: "12.3 MB before, 4.1 MB
// after: 67 % saved" ("<1 % saved" for a saving that rounds to nothing). Empty
// when no file got smaller.
QString runTotalsText(const QList<ResultRow>& rows, const QLocale& locale = QLocale());

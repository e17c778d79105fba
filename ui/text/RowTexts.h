#pragma once

#include "engine/run/ResultRow.h"

#include <QLocale>
#include <QString>

// The words the results list shows for one row of a run.

inline constexpr const char* kFailToReduce = "Fail to reduce";
inline constexpr const char* kStoppedSize = "Stopped";
inline constexpr const char* kNotStartedSize = "Not started";
inline constexpr const char* kSkippedSize = "Skipped";

// The input's size as measured before the conversion (see fileSizeText).
QString sizeBeforeText(const ResultRow& row, const QLocale& locale = QLocale());
// The reduced file's size, or "Fail to reduce", "Stopped", "Not started" or
// "Skipped"; empty while converting.
QString sizeAfterText(const ResultRow& row, const QLocale& locale = QLocale());
// The row's tool tip: the share saved ("−86 %"), "larger than the original
// (+18 %)", or why the converter wrote nothing.
QString resultToolTip(const ResultRow& row);
// What became of the file, in words for the list's result column: the
// tool tip's share for a reduced file, else "failed: REASON", "stopped before
// it was done", "not started: the run was stopped" or "skipped: REASON";
// empty while converting.
QString resultText(const ResultRow& row);

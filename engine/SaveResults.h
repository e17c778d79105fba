#pragma once

#include "engine/ResultRow.h"
#include "engine/SaveRules.h"

#include <QList>
#include <functional>

class EventPump;

// Saving the reduced files of the last run to their destinations.
struct SaveReport {
    bool folderMissing = false; // the chosen folder does not exist: nothing written
    int saved = 0;
    int skipped = 0; // rows whose converter wrote nothing (or whose file is gone)
    int failed = 0; // copies that did not complete; their destinations are unchanged
};

// Each row is saved from its own input path and reduced file. The options are
// read anew for every row, so a change made while saving applies from the
// next row on. Events run once per row.
SaveReport saveResults(
    const QList<ResultRow>& rows, const std::function<SaveOptions()>& options, EventPump& pump);

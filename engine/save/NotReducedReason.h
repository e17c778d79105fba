#pragma once

#include "engine/run/ResultRow.h"

#include <QString>

// Why a row has no reduced file to save, in the words of the save's message,
// and the group it is listed under (see notSavedList).
struct NotReducedReason {
    QString reason;
    QString group; // empty: the reason itself
};

// "failed: CCITT G4 needs a black-and-white image" (the converter's reason),
// "not reduced: the run was stopped" (Stopped and NotStarted alike),
// "skipped: the same file as /scans/a.tif", or "the reduced file is missing"
// for a Reduced row whose file is gone.
NotReducedReason notReducedReason(const ResultRow& row);

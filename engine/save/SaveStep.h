#pragma once

#include "engine/save/SavePlan.h"
#include "engine/save/SaveReport.h"

// Carries out one planned row: writes it (write beside, flush, rename) as the
// plan says and reports what became of it, with the reason in words. A file
// already at the destination is replaced only when `replaceExisting` (the
// user's answer) allows it; otherwise the row is skipped. Nothing is written
// when the input is no longer the file its converter read. An input replaced
// in place keeps its owner, group, permissions, ACL and extended attributes,
// or is not replaced; a link or a file with other names is never replaced.
// Independent of any window, and of the other rows.
RowSaveOutcome carryOut(const PlannedSave& item, bool replaceExisting);

// "kept because larger than the original (+18 %)"
QString keptLargerReason(qint64 bytesBefore, qint64 bytesAfter);

// "changed since it was reduced"
QString changedSinceReducedReason();

#pragma once

#include "engine/place/PlacePlan.h"

// Carries out one planned file: writes it (write beside, flush, rename) as the
// plan says and reports what became of it. A file already at the destination is
// replaced only when the plan says so; otherwise it is skipped. Nothing is
// written when the input is no longer the file its converter read. An original
// replaced in place keeps its owner, group, permissions, ACL and extended
// attributes, or is not replaced; a link or a file with other names is never
// replaced. Independent of any window and of the other files; safe on any thread.
PlaceOutcome carryOut(const PlannedSave& item);

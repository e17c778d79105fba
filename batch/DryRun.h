#pragma once

#include "batch/BatchOptions.h"
#include "batch/InputList.h"

#include <QString>

// The --dry-run listing, one line per input in the run's order: "PATH -> DESTINATION" for a file
// that would be converted and placed, "PATH: STATUS REASON" for one the run would leave out
// before converting (it cannot be read, it is a second name of a file listed already, it would be
// replaced through a link or over other names, or its destination is taken).
QString dryRunListing(const InputList& inputs, const BatchOptions& options);

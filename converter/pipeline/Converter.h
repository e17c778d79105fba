#pragma once

#include "pipeline/CommandLine.h"

namespace nconvert {

// Converts request.input into request.output; throws Failure, and leaves nothing at the output
// path, when the file cannot be converted and verified completely.
void convert(const Request& request);

} // namespace nconvert

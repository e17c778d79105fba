#pragma once

#include "pipeline/CommandLine.h"

#include <string>
#include <vector>

namespace nconvert {

// Converts request.input into request.output; throws Failure, and leaves nothing at the output
// path, when the file cannot be converted and verified completely. Returns the notices of a
// conversion that succeeded (e.g. tags not copied).
std::vector<std::string> convert(const Request& request);

} // namespace nconvert

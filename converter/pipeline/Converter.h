#pragma once

#include "pipeline/CommandLine.h"

#include <string>
#include <vector>

namespace nconvert {

// What a conversion that succeeded tells: its notices (e.g. tags not copied), and under method 9 the
// encoding each page got, in page order ("G4", "LZW+predictor", ...).
struct Conversion {
    std::vector<std::string> notices;
    std::vector<std::string> encodings;
};

// Converts request.input into request.output; throws Failure, and leaves nothing at the output
// path, when the file cannot be converted and verified completely.
Conversion convert(const Request& request);

} // namespace nconvert

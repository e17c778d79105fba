#pragma once

#include "common/StripTypes.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// Up to `maxBytes` of rows taken in runs of `runRows` spread evenly over the given rows: a blank
// margin at the top does not decide for the whole page. `taken` is set to the rows in the sample.
std::vector<uint8_t> spreadRows(const StripFormat& format, const uint8_t* pixels, uint32_t rows,
    uint64_t maxBytes, uint32_t runRows, uint32_t& taken);

} // namespace nconvert

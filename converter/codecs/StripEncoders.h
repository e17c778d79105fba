#pragma once

#include "common/StripTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nconvert {

// The encoded bytes of `rows` rows in `format` from the converter's own encoders (libdeflate's for
// Deflate), not yet checked by any decoder; empty for uncompressed and JPEG strips, which have none.
std::optional<std::vector<uint8_t>> encodeStripBytes(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows);

} // namespace nconvert

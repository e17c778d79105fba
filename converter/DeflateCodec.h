#pragma once

#include "StripCodec.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// Deflate (zlib format, as TIFF stores it) of one strip after `format.predictor`, with libdeflate at
// `level`; each thread keeps its compressors for the whole run.
std::vector<uint8_t> deflateStrip(const StripFormat& format, const uint8_t* pixels, uint32_t rows, int level);

// The predictor (none or `candidate`) that makes the start of a page smaller, judged by a quick
// compression of up to 256 KiB of it.
uint16_t chooseDeflatePredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows);

} // namespace nconvert

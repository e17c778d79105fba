#pragma once

#include "common/StripTypes.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// Deflate (zlib format, as TIFF stores it) of one strip after `format.predictor`, with libdeflate at
// `level`; each thread keeps its compressors for the whole run.
std::vector<uint8_t> deflateStrip(const StripFormat& format, const uint8_t* pixels, uint32_t rows, int level);

// Whether a page takes the predictor, from trial sizes of its start with and without: unless going
// without is at least 2 % smaller. A start that both code alike (a blank margin) says nothing about
// the rest, where the predictor is what usually pays.
bool predictorPays(uint64_t predictedBytes, uint64_t plainBytes);

// The predictor (none or `candidate`) that makes the start of a page smaller, judged by a quick
// compression of up to 256 KiB of it.
uint16_t chooseDeflatePredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows);

} // namespace nconvert

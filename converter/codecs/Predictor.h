#pragma once

#include <cstdint>
#include <memory>

namespace nconvert {

// TIFF predictors applied in place to `rows` rows of `rowBytes` bytes, as libtiff's encoder applies
// them before compression: horizontal differencing (2) of integer samples of 8, 16, 32 or 64 bits,
// and the floating-point predictor (3) of 16-, 24-, 32- or 64-bit float samples.
void applyHorizontalPredictor(
    uint8_t* data, uint64_t rowBytes, uint32_t rows, uint16_t bitsPerSample, uint16_t samplesPerPixel);
void applyFloatingPointPredictor(
    uint8_t* data, uint64_t rowBytes, uint32_t rows, uint16_t bitsPerSample, uint16_t samplesPerPixel);

// A copy of `rows` rows with `predictor` (1, 2 or 3) applied.
std::unique_ptr<uint8_t[]> predictedCopy(const uint8_t* data, uint64_t rowBytes, uint32_t rows,
    uint16_t predictor, uint16_t bitsPerSample, uint16_t samplesPerPixel);

} // namespace nconvert

/*
 * Applies TIFF predictors to pixel rows before compression. predictedCopy copies the rows and
 * dispatches on the predictor number; any value other than 2 or 3 leaves the copy as it is.
 * Horizontal differencing goes through differenceRow at the sample width, while the floating-point
 * predictor reorders each row's bytes and then differences them.
 */
#include "codecs/Predictor.h"

#include <array>
#include <cstring>
#include <vector>

namespace nconvert {

namespace {

// Walks from the last sample down so each difference uses the left neighbour's original value; the
// first `stride` samples stay as they are. Example, 8-bit RGB row 10 20 30 15 25 35 with stride 3:
// 10 20 30 5 5 5.
template <typename Sample> void differenceRow(uint8_t* row, uint64_t rowBytes, uint16_t stride)
{
    const uint64_t count = rowBytes / sizeof(Sample);
    for (uint64_t i = count; i-- > stride;) {
        Sample current, left;
        std::memcpy(&current, row + i * sizeof(Sample), sizeof(Sample));
        std::memcpy(&left, row + (i - stride) * sizeof(Sample), sizeof(Sample));
        // Wraps modulo the sample width, as unsigned subtraction does.
        current = Sample(current - left);
        std::memcpy(row + i * sizeof(Sample), &current, sizeof(Sample));
    }
}

} // namespace

void applyHorizontalPredictor(
    uint8_t* data, uint64_t rowBytes, uint32_t rows, uint16_t bitsPerSample, uint16_t samplesPerPixel)
{
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = data + uint64_t(r) * rowBytes;
        switch (bitsPerSample) {
        case 8:
            differenceRow<uint8_t>(row, rowBytes, samplesPerPixel);
            break;
        case 16:
            differenceRow<uint16_t>(row, rowBytes, samplesPerPixel);
            break;
        case 32:
            differenceRow<uint32_t>(row, rowBytes, samplesPerPixel);
            break;
        case 64:
            differenceRow<uint64_t>(row, rowBytes, samplesPerPixel);
            break;
        // Other widths are left unpredicted.
        default:
            break;
        }
    }
}

// Per row: the bytes of every sample are regrouped most significant byte first (all first bytes of
// the row, then all second bytes, ...), then each byte is replaced by its difference to the byte one
// pixel to the left.
void applyFloatingPointPredictor(
    uint8_t* data, uint64_t rowBytes, uint32_t rows, uint16_t bitsPerSample, uint16_t samplesPerPixel)
{
    const uint64_t sampleBytes = bitsPerSample / 8;
    const uint64_t samples = rowBytes / sampleBytes;
    std::vector<uint8_t> original(rowBytes);
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = data + uint64_t(r) * rowBytes;
        std::memcpy(original.data(), row, rowBytes);
        // Example, two 32-bit samples with bytes a0..a3 and b0..b3: the row becomes a3 b3 a2 b2 a1
        // b1 a0 b0.
        for (uint64_t s = 0; s < samples; ++s) {
            for (uint64_t b = 0; b < sampleBytes; ++b) // little-endian host: byte b has weight b
                row[(sampleBytes - b - 1) * samples + s] = original[sampleBytes * s + b];
        }
        // Backwards again, so each byte is reduced by the regrouped byte samplesPerPixel places
        // before it, not by a value already changed.
        for (uint64_t i = rowBytes; i-- > samplesPerPixel;)
            row[i] = uint8_t(row[i] - row[i - samplesPerPixel]);
    }
}

std::unique_ptr<uint8_t[]> predictedCopy(const uint8_t* data, uint64_t rowBytes, uint32_t rows,
    uint16_t predictor, uint16_t bitsPerSample, uint16_t samplesPerPixel)
{
    const uint64_t size = rowBytes * rows;
    // Left uninitialised, as the memcpy fills every byte.
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(size);
    std::memcpy(copy.get(), data, size);
    if (predictor == 2)
        applyHorizontalPredictor(copy.get(), rowBytes, rows, bitsPerSample, samplesPerPixel);
    else if (predictor == 3)
        applyFloatingPointPredictor(copy.get(), rowBytes, rows, bitsPerSample, samplesPerPixel);
    return copy;
}

} // namespace nconvert

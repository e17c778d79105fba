/*
 * Strip helpers: zeroing the unused bits at the end of each row, and wrapping uncompressed samples
 * as an EncodedStrip with a checksum.
 */
#include "common/StripTypes.h"

#include "common/Checksum.h"

#include <utility>

namespace nconvert {

void clearRowPadding(uint8_t* pixels, const StripFormat& format, uint32_t rows)
{
    const uint64_t bitsPerRow = uint64_t(format.width) * format.samplesPerPixel * format.bitsPerSample;
    const unsigned spare = unsigned(bitsPerRow % 8);
    if (spare == 0)
        return;
    // With `spare` used bits in the last byte, keep only those high bits. For example, 3 one-bit
    // pixels give 0xFF<<5, which keeps 0xE0.
    const uint8_t keep = uint8_t(0xFF << (8 - spare));
    const uint64_t rowBytes = format.rowBytes();
    for (uint32_t row = 0; row < rows; ++row)
        pixels[row * rowBytes + rowBytes - 1] &= keep;
}

EncodedStrip storeUncompressed(std::shared_ptr<const uint8_t[]> samples, uint64_t size)
{
    EncodedStrip strip;
    strip.samples = std::move(samples);
    strip.sampleBytes = size;
    strip.checksum = checksumOf(strip.samples.get(), size);
    return strip;
}

} // namespace nconvert

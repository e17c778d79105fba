#pragma once

#include "common/Method.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nconvert {

// How every strip of one output page is encoded: every field that changes how libtiff decodes a strip
// of the page (the output never sets a fill order, so its strips are all most significant bit first).
struct StripFormat {
    Method method = Method::None;
    uint32_t width = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1; // per strip: 1 for separate planes
    uint16_t sampleFormat = 1;
    uint16_t photometric = 1;
    std::vector<uint16_t> extraSamples;
    uint16_t predictor = 1;
    uint16_t ycbcrSubH = 1; // YCbCr only: libtiff sizes a YCbCr strip by its subsampling
    uint16_t ycbcrSubV = 1;

    uint64_t rowBytes() const { return (uint64_t(width) * samplesPerPixel * bitsPerSample + 7) / 8; }
    bool operator==(const StripFormat&) const = default;
};

struct EncodedStrip {
    std::vector<uint8_t> bytes; // as stored in the file
    std::shared_ptr<const uint8_t[]> samples; // instead of `bytes` when stored uncompressed
    uint64_t sampleBytes = 0;
    std::vector<uint8_t> jpegTables; // JPEG only
    uint32_t checksum = 0; // of what is stored

    const uint8_t* data() const { return samples ? samples.get() : bytes.data(); }
    uint64_t size() const { return samples ? sampleBytes : bytes.size(); }
};

// Padding bits after the last pixel of a row carry no data; zeroed, so that every codec (CCITT encodes
// pixels, not bytes) gives back exactly the bytes it was given.
void clearRowPadding(uint8_t* pixels, const StripFormat& format, uint32_t rows);

// An uncompressed strip: the decoded samples themselves, without a copy.
EncodedStrip storeUncompressed(std::shared_ptr<const uint8_t[]> samples, uint64_t size);

} // namespace nconvert

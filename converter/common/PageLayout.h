#pragma once

#include <cstdint>
#include <vector>

namespace nconvert {

// How the pixels of one input page are decoded.
enum class ReadMode {
    Scanlines, // strips, read row by row (one handle per plane when planes are separate)
    Tiles, // tiles, read one row of tiles at a time
    Rgba, // libtiff's RGBA interface: only for 8-bit subsampled YCbCr and old-style JPEG
    YCbCrBlocks, // subsampled YCbCr kept as stored: strips of sample blocks, decoded by libtiff
};

// One page as found in the input, and the sample layout the output keeps for it.
struct PageLayout {
    uint32_t index = 0;
    uint64_t directoryOffset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 1;
    uint16_t photometric = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t sampleFormat = 1;
    uint16_t planarConfig = 1;
    uint16_t ycbcrSubH = 1;
    uint16_t ycbcrSubV = 1;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t rowsPerStrip = 0; // strips: image rows per input strip, at most the height
    std::vector<uint16_t> extraSamples;

    ReadMode readMode = ReadMode::Scanlines;
    bool jpegToRgb = false; // JPEG-compressed YCbCr read as RGB by the codec

    // Output samples (they differ from the input only where YCbCr is decoded to RGB).
    uint16_t outPhotometric = 0;
    uint16_t outBitsPerSample = 1;
    uint16_t outSamplesPerPixel = 1;
    uint16_t outPlanarConfig = 1;
    std::vector<uint16_t> outExtraSamples;

    uint16_t planes() const { return outPlanarConfig == 2 ? outSamplesPerPixel : 1; }
    uint16_t samplesPerPlanePixel() const { return outPlanarConfig == 2 ? 1 : outSamplesPerPixel; }
    bool keepsYCbCrBlocks() const { return readMode == ReadMode::YCbCrBlocks; }
    // One row as the codecs see it: a row of samples, or a row of YCbCr blocks (subH x subV luma
    // samples, then Cb and Cr) that stands for ycbcrSubV image rows.
    uint64_t rowBytes() const
    {
        if (keepsYCbCrBlocks())
            return (uint64_t(width) + ycbcrSubH - 1) / ycbcrSubH * (uint64_t(ycbcrSubH) * ycbcrSubV + 2);
        return (uint64_t(width) * samplesPerPlanePixel() * outBitsPerSample + 7) / 8;
    }
    uint16_t imageRowsPerStoredRow() const { return keepsYCbCrBlocks() ? ycbcrSubV : 1; }
    uint32_t storedRows() const
    {
        return uint32_t((uint64_t(height) + imageRowsPerStoredRow() - 1) / imageRowsPerStoredRow());
    }
    // Stored rows per input strip (only the last strip holds a part block row).
    uint32_t storedRowsPerInputStrip() const
    {
        return rowsPerStrip >= height ? storedRows() : rowsPerStrip / imageRowsPerStoredRow();
    }
    // One decoded row of one plane as the input stores it (before any interleaving).
    uint64_t inputPlaneRowBytes() const
    {
        const uint16_t samples = planarConfig == 2 ? 1 : samplesPerPixel;
        return (uint64_t(width) * samples * bitsPerSample + 7) / 8;
    }
    // One row of one decoded input tile, padding included.
    uint64_t inputTileRowBytes() const
    {
        const uint16_t samples = planarConfig == 2 ? 1 : samplesPerPixel;
        return (uint64_t(tileWidth) * samples * bitsPerSample + 7) / 8;
    }
    uint64_t decodedBytes() const { return rowBytes() * storedRows() * planes(); }
    bool isBilevel() const
    {
        return outBitsPerSample == 1 && outSamplesPerPixel == 1
            && (outPhotometric == 0 || outPhotometric == 1);
    }
};

} // namespace nconvert

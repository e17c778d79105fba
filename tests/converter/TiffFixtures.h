#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nconvert_test {

// What a generated test image looks like; written with libtiff exactly as described.
struct FixtureRecipe {
    uint32_t width = 203;
    uint32_t height = 157;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t sampleFormat = 1; // SAMPLEFORMAT_UINT
    uint16_t photometric = 1; // PHOTOMETRIC_MINISBLACK
    uint16_t planarConfig = 1;
    uint16_t compression = 1;
    uint16_t predictor = 1;
    uint32_t group3Options = 0; // CCITT G3: GROUP3OPT_2DENCODING for 2-D coding
    uint32_t tileWidth = 0; // 0: strips
    uint32_t tileHeight = 0;
    uint32_t rowsPerStrip = 16;
    std::vector<uint16_t> extraSamples;
    uint32_t pages = 1;
    bool descriptiveTags = true; // resolution, names, texts, ICC, XMP, IPTC on every page
    bool bigTiff = false;
    bool ycbcrSubsampled = false; // 8-bit YCbCr with 2x2 subsampling, stored uncompressed in one strip
    bool ycbcrFullResolution = false; // YCbCr with subsampling 1x1 (every pixel its own Cb and Cr)
};

// Writes the fixture; returns false (with a reason in `error`) when libtiff refused something.
bool writeFixture(const std::string& path, const FixtureRecipe& recipe, std::string* error = nullptr);

// A file whose page i is pages[i] (each recipe's `pages` is ignored).
bool writeMixedFixture(const std::string& path, const std::vector<FixtureRecipe>& pages);

// A small valid multi-page file for the damaged-input cases (8-bit grey, LZW).
FixtureRecipe plainMultiPage();

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace nconvert_test

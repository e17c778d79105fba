// Inputs the converter's fuzzing found (converter/fuzz), each as a small generated fixture: a valid
// page with one stored value changed. Each case says whether the converter must refuse the file (and
// why) or convert it with libtiff's pixels (checked by ImageMagick).
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

struct Finding {
    const char* name;
    FixtureRecipe (*recipe)();
    uint16_t tag; // written over in the first directory
    uint32_t storedValue;
    const char* refusal; // a part of the refusal's message; null when the file converts
};

// Bilevel 64 x 40 pages in 8-row strips, as the fuzzing seeds hold them.
FixtureRecipe bilevelStrips(uint16_t compression, uint32_t group3Options)
{
    FixtureRecipe recipe;
    recipe.width = 64;
    recipe.height = 40;
    recipe.bitsPerSample = 1;
    recipe.photometric = PHOTOMETRIC_MINISWHITE;
    recipe.compression = compression;
    recipe.group3Options = group3Options;
    recipe.rowsPerStrip = 8;
    recipe.descriptiveTags = false;
    return recipe;
}

FixtureRecipe g4()
{
    return bilevelStrips(COMPRESSION_CCITTFAX4, 0);
}

FixtureRecipe g3OneD()
{
    return bilevelStrips(COMPRESSION_CCITTFAX3, 0);
}

FixtureRecipe g3TwoD()
{
    return bilevelStrips(COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING);
}

// 8-bit grey 37 x 23 in 16 x 16 Deflate tiles.
FixtureRecipe greyTiles()
{
    FixtureRecipe recipe;
    recipe.width = 37;
    recipe.height = 23;
    recipe.compression = COMPRESSION_ADOBE_DEFLATE;
    recipe.tileWidth = recipe.tileHeight = 16;
    recipe.descriptiveTags = false;
    return recipe;
}

void putLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Overwrites the one value of `tag` in the first directory of a little-endian classic TIFF (a SHORT
// entry becomes a LONG one when the value needs it).
bool setStoredValue(std::vector<uint8_t>& bytes, uint16_t tag, uint32_t value)
{
    const auto read16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    const size_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24;
    for (size_t i = 0, count = read16(ifd); i < count; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        if (read16(entry) != tag)
            continue;
        if (read16(entry + 2) == TIFF_SHORT && value > 0xFFFF)
            putLe(bytes, entry + 2, TIFF_LONG, 2);
        putLe(bytes, entry + 8, value, read16(entry + 2) == TIFF_SHORT ? 2 : 4);
        return true;
    }
    return false;
}

const Finding kFindings[] = {
    // A one-sample codec whose page declares three samples per pixel: libtiff reads it without a
    // message on the image data but decodes one sample per pixel, so the rest of every row was never
    // written and went into the output (two runs gave two different files).
    { "g4_three_samples", g4, TIFFTAG_SAMPLESPERPIXEL, 3, "samples per pixel" },
    { "g3_2d_three_samples", g3TwoD, TIFFTAG_SAMPLESPERPIXEL, 3, "samples per pixel" },
    { "g3_1d_three_samples", g3OneD, TIFFTAG_SAMPLESPERPIXEL, 3, "samples per pixel" },
    { "g4_as_written", g4, TIFFTAG_SAMPLESPERPIXEL, 1, nullptr },
    { "g3_2d_as_written", g3TwoD, TIFFTAG_SAMPLESPERPIXEL, 1, nullptr },
    // A tile width far beyond the image: a buffer of gigabytes was allocated and cleared before the
    // first tile was read.
    { "tile_width_2_28", greyTiles, TIFFTAG_TILEWIDTH, 1U << 28, "too large" },
    { "tile_width_2_30", greyTiles, TIFFTAG_TILEWIDTH, 1U << 30, "too large" },
    { "tiles_as_written", greyTiles, TIFFTAG_TILEWIDTH, 16, nullptr },
};

class FuzzFindings : public testing::TestWithParam<Finding> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nconvert-findings-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
};

TEST_P(FuzzFindings, RefusedOrConvertedWithLibtiffPixels)
{
    const Finding& finding = GetParam();
    const std::string input = m_folder + "/in.tif";
    ASSERT_TRUE(writeFixture(input, finding.recipe()));
    std::vector<uint8_t> bytes = readBytes(input);
    ASSERT_TRUE(setStoredValue(bytes, finding.tag, finding.storedValue));
    writeBytes(input, bytes);
    for (const int method : { 0, 2, 4 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        if (finding.refusal) {
            EXPECT_NE(result.exitCode, 0) << "method " << method;
            EXPECT_FALSE(fs::exists(output)) << "method " << method;
            EXPECT_NE(result.output.find(finding.refusal), std::string::npos) << result.output;
        } else {
            ASSERT_EQ(result.exitCode, 0) << "method " << method << ": " << result.output;
            EXPECT_EQ(imageMagickDifference(input, output, 0), "0") << "method " << method;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzing, FuzzFindings, testing::ValuesIn(kFindings),
    [](const testing::TestParamInfo<Finding>& info) { return std::string(info.param.name); });

} // namespace

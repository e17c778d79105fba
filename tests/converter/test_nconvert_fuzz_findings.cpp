// Inputs the converter's fuzzing found (converter/fuzz), each as a small generated fixture: a valid
// page with one stored field changed. Each case says whether the converter must refuse the file or
// convert it with libtiff's pixels (checked by ImageMagick).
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
    uint16_t compression;
    uint32_t group3Options;
    uint16_t storedSamplesPerPixel; // written over the first page's SamplesPerPixel
    bool refused;
};

// Bilevel 64 x 40 pages in 8-row strips, as the fuzzing seeds hold them.
FixtureRecipe bilevelStrips(const Finding& finding)
{
    FixtureRecipe recipe;
    recipe.width = 64;
    recipe.height = 40;
    recipe.bitsPerSample = 1;
    recipe.photometric = PHOTOMETRIC_MINISWHITE;
    recipe.compression = finding.compression;
    recipe.group3Options = finding.group3Options;
    recipe.rowsPerStrip = 8;
    recipe.descriptiveTags = false;
    return recipe;
}

// Overwrites the SHORT value of `tag` in the first directory of a little-endian classic TIFF.
bool setStoredShort(std::vector<uint8_t>& bytes, uint16_t tag, uint16_t value)
{
    const auto read16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    const size_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24;
    for (size_t i = 0, count = read16(ifd); i < count; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        if (read16(entry) == tag && read16(entry + 2) == TIFF_SHORT) {
            bytes[entry + 8] = uint8_t(value), bytes[entry + 9] = uint8_t(value >> 8);
            return true;
        }
    }
    return false;
}

// A one-sample codec whose page declares three samples per pixel: libtiff reads it without a message
// on the image data, but decodes one sample per pixel, so the rest of every row was never written and
// went into the output (two runs gave two different files). Such a page is refused. The pages as
// written convert unchanged.
const Finding kFindings[] = {
    { "g4_three_samples", COMPRESSION_CCITTFAX4, 0, 3, true },
    { "g3_2d_three_samples", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 3, true },
    { "g3_1d_three_samples", COMPRESSION_CCITTFAX3, 0, 3, true },
    { "g4_as_written", COMPRESSION_CCITTFAX4, 0, 1, false },
    { "g3_2d_as_written", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 1, false },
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
    ASSERT_TRUE(writeFixture(input, bilevelStrips(finding)));
    std::vector<uint8_t> bytes = readBytes(input);
    ASSERT_TRUE(setStoredShort(bytes, TIFFTAG_SAMPLESPERPIXEL, finding.storedSamplesPerPixel));
    writeBytes(input, bytes);
    for (const int method : { 0, 2, 4 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        if (finding.refused) {
            EXPECT_NE(result.exitCode, 0) << "method " << method;
            EXPECT_FALSE(fs::exists(output)) << "method " << method;
            EXPECT_NE(result.output.find("samples per pixel"), std::string::npos) << result.output;
        } else {
            ASSERT_EQ(result.exitCode, 0) << "method " << method << ": " << result.output;
            EXPECT_EQ(imageMagickDifference(input, output, 0), "0") << "method " << method;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzing, FuzzFindings, testing::ValuesIn(kFindings),
    [](const testing::TestParamInfo<Finding>& info) { return std::string(info.param.name); });

} // namespace

// Odd but valid inputs: what cannot change a pixel does not fail a file (unknown tags with null counts,
// old-style JPEG; the readable unknown tags are kept, the others dropped), what shapes pixels stays strict;
// subsampled YCbCr keeps its stored blocks. Pixels are checked against libtiff's RGBA decode of the input
// (tiff2rgba), compared by ImageMagick.
#include "HandBuiltTiff.h"
#include "LibtiffStrip.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

using Entry = HandBuiltTiff::Entry;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

std::string makeScratchFolder()
{
    char pattern[] = "/tmp/nconvert-odd-XXXXXX";
    return mkdtemp(pattern);
}

std::vector<uint8_t> gradient(uint16_t samples)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (uint16_t s = 0; s < samples; ++s)
                pixels.push_back(uint8_t(x * 2 + y + s * 20)); // smooth, no wrap: JPEG keeps it well
    return pixels;
}

// An uncompressed one-strip page of 8-bit samples, with `extra` entries added.
void addPlainPage(HandBuiltTiff& tiff, uint16_t samples, std::vector<Entry> extra = {})
{
    const std::vector<uint8_t> pixels = gradient(samples);
    const uint32_t offset = tiff.addData(pixels);
    std::vector<Entry> entries = { { 256, 4, { kWidth } }, { 257, 4, { kHeight } },
        { 258, 3, std::vector<uint32_t>(samples, 8) }, { 259, 3, { COMPRESSION_NONE } },
        { 262, 3, { samples == 1 ? 1U : 2U } }, { 273, 4, { offset } }, { 277, 3, { samples } },
        { 278, 4, { kHeight } }, { 279, 4, { uint32_t(pixels.size()) } } };
    entries.insert(entries.end(), extra.begin(), extra.end());
    tiff.addPage(std::move(entries));
}

// Private tags 34016-34030 as a scientific imaging package writes them: three with a null count, one
// whose value lies outside the file. Each readable one holds its own number.
constexpr uint16_t kUnreadablePrivateTags[] = { 34020, 34022, 34025, 34027 };

std::vector<Entry> privateTags()
{
    std::vector<Entry> tags;
    for (uint16_t tag = 34016; tag <= 34030; ++tag) {
        if (tag == 34020 || tag == 34022 || tag == 34025)
            tags.push_back({ tag, 4, {}, 0 });
        else if (tag == 34027)
            tags.push_back({ tag, 4, {}, 3, 900000 });
        else
            tags.push_back({ tag, 4, { tag } });
    }
    return tags;
}

// A complete JPEG stream (tables included) of an RGB gradient, YCbCr 2x2, written by libtiff's codec.
std::vector<uint8_t> jpegStream()
{
    return libtiffEncodeStrip(
        [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
            TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        },
        gradient(3));
}

// Where the entropy-coded data of a JPEG stream starts: after its start-of-scan segment.
uint32_t scanDataOffset(const std::vector<uint8_t>& jpeg)
{
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xDA)
            return uint32_t(at + 2 + length);
        at += 2 + length;
    }
    return 0;
}

// An old-style JPEG page: the whole stream as JPEGInterchangeFormat, the strip at its scan data.
void addOldStyleJpegPage(HandBuiltTiff& tiff)
{
    const std::vector<uint8_t> jpeg = jpegStream();
    ASSERT_FALSE(jpeg.empty());
    const uint32_t scan = scanDataOffset(jpeg);
    ASSERT_GT(scan, 0U);
    const uint32_t offset = tiff.addData(jpeg);
    tiff.addPage({ { 256, 4, { kWidth } }, { 257, 4, { kHeight } }, { 258, 3, { 8, 8, 8 } },
        { 259, 3, { COMPRESSION_OJPEG } }, { 262, 3, { PHOTOMETRIC_YCBCR } }, { 273, 4, { offset + scan } },
        { 277, 3, { 3 } }, { 278, 4, { kHeight } }, { 279, 4, { uint32_t(jpeg.size()) - scan } },
        { 284, 3, { PLANARCONFIG_CONTIG } }, { 512, 3, { 1 } }, { 513, 4, { offset } },
        { 514, 4, { uint32_t(jpeg.size()) } }, { 530, 3, { 2, 2 } } });
}

struct OddInput {
    const char* name;
    std::function<void(HandBuiltTiff&)> build;
    std::vector<int> methods; // the methods that apply to every page
    std::vector<bool> privateTagPages; // per page: whether it carries privateTags()
};

std::vector<OddInput> oddInputs()
{
    return {
        { "private_tags_null_count", [](HandBuiltTiff& t) { addPlainPage(t, 1, privateTags()); },
            { 0, 1, 2, 3, 4 }, { true } },
        { "old_style_jpeg_second_of_three",
            [](HandBuiltTiff& t) {
                addPlainPage(t, 3);
                addOldStyleJpegPage(t);
                addPlainPage(t, 3, privateTags());
            },
            { 0, 1, 2, 3, 4, 8 }, { false, false, true } },
    };
}

const std::vector<OddInput>& allOddInputs()
{
    static const std::vector<OddInput> inputs = oddInputs();
    return inputs;
}

class OddInputs : public testing::TestWithParam<size_t> { };

// The private tags tiffinfo shows on a page: "Tag 34016" and so on, each with its value.
std::map<std::string, std::string> privateTagsShown(const TiffinfoPage& page)
{
    std::map<std::string, std::string> shown;
    for (const auto& [key, value] : page)
        if (key.rfind("Tag 340", 0) == 0)
            shown[key] = value;
    return shown;
}

std::map<std::string, std::string> readablePrivateTags()
{
    std::map<std::string, std::string> readable;
    for (uint16_t tag = 34016; tag <= 34030; ++tag)
        if (std::find(std::begin(kUnreadablePrivateTags), std::end(kUnreadablePrivateTags), tag)
            == std::end(kUnreadablePrivateTags))
            readable["Tag " + std::to_string(tag)] = std::to_string(tag);
    return readable;
}

TEST_P(OddInputs, ConvertWithLibtiffsPixelsAndTheReadableUnknownTags)
{
    const OddInput& odd = allOddInputs()[GetParam()];
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/" + odd.name + ".tif";
    HandBuiltTiff tiff;
    odd.build(tiff);
    writeBytes(input, tiff.bytes());
    const std::string reference = folder + "/reference.tif";
    ASSERT_EQ(runProcess({ "tiff2rgba", "-c", "none", input, reference }).exitCode, 0);
    const size_t pages = tiffinfoPages(reference).size();
    ASSERT_GT(pages, 0U);

    for (int method : odd.methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string output = folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto outPages = tiffinfoPages(output);
        ASSERT_EQ(outPages.size(), pages);
        ASSERT_EQ(odd.privateTagPages.size(), pages);
        for (size_t page = 0; page < pages; ++page) {
            const auto expected
                = odd.privateTagPages[page] ? readablePrivateTags() : std::map<std::string, std::string> {};
            EXPECT_EQ(privateTagsShown(outPages[page]), expected) << "page " << page;
            if (method == 8)
                EXPECT_GE(imageMagickPsnr(reference, output, int(page)), 30.0) << "page " << page;
            else
                EXPECT_EQ(imageMagickDifference(reference, output, int(page)), "0") << "page " << page;
        }
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Tolerated, OddInputs, testing::Range<size_t>(0, allOddInputs().size()),
    [](const testing::TestParamInfo<size_t>& info) { return std::string(allOddInputs()[info.param].name); });

struct StrictCase {
    const char* fileName;
    Entry entry;
};

TEST(StrictWherePixelsAreShaped, DamagedKnownTagsAreRefused)
{
    const std::string folder = makeScratchFolder();
    // Fill order and sample format decide how samples decode, orientation how libtiff's RGBA reader
    // lays rows out (a wrong count of it refuses the file, unlike one of a white point); unknown tags
    // beside them change nothing. libtiff puts the file's name into some messages: a name that reads
    // like an unknown field excuses nothing.
    const StrictCase cases[] = {
        { "in.tif", { 266, 3, {}, 0 } },
        { "in.tif", { 339, 3, {}, 0 } },
        { "in.tif", { 274, 3, { 1, 1 } } },
        { "x\"Tag 1\".tif", { 266, 3, { 3 } } },
    };
    for (const StrictCase& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " tag " + std::to_string(c.entry.tag));
        HandBuiltTiff tiff;
        std::vector<Entry> extra = privateTags();
        extra.push_back(c.entry);
        addPlainPage(tiff, 1, extra);
        const std::string input = folder + "/" + c.fileName;
        writeBytes(input, tiff.bytes());
        const ProcessResult result = runConverter(2, folder + "/out.tif", input);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(fs::exists(folder + "/out.tif"));
        EXPECT_NE(result.output.find("cannot read input"), std::string::npos) << result.output;
        fs::remove(folder + "/out.tif");
    }
    fs::remove_all(folder);
}

// ImageMagick reads every JPEG page with alpha premultiplied, so JPEG refuses alpha; a fourth sample
// that is not alpha is encoded as stored and read back alike.
TEST(JpegWithAlpha, RefusedWhileAFourthSampleThatIsNoAlphaConverts)
{
    const std::string folder = makeScratchFolder();
    const std::string output = folder + "/out.tif";
    for (const uint16_t kind : { uint16_t(EXTRASAMPLE_UNASSALPHA), uint16_t(EXTRASAMPLE_ASSOCALPHA),
             uint16_t(EXTRASAMPLE_UNSPECIFIED) }) {
        SCOPED_TRACE("extra sample " + std::to_string(kind));
        HandBuiltTiff tiff;
        addPlainPage(tiff, 4, { { 338, 3, { kind } } });
        const std::string input = folder + "/in.tif";
        writeBytes(input, tiff.bytes());
        const ProcessResult result = runConverter(8, output, input);
        if (kind == EXTRASAMPLE_UNSPECIFIED) {
            ASSERT_EQ(result.exitCode, 0) << result.output;
            EXPECT_GE(imageMagickPsnr(input, output, 0), 30.0);
            fs::remove(output);
        } else {
            EXPECT_EQ(result.exitCode, 3);
            EXPECT_NE(result.output.find("without alpha"), std::string::npos) << result.output;
            EXPECT_FALSE(fs::exists(output));
        }
    }
    fs::remove_all(folder);
}

struct YCbCrCase {
    const char* name;
    uint16_t subH;
    uint16_t subV;
    uint32_t width; // not always a multiple of the block width
    uint32_t height; // not always a multiple of the block height
    uint32_t rowsPerStrip;
    uint16_t compression;
};

// Blocks of subH x subV luma samples followed by Cb and Cr, as TIFF stores subsampled YCbCr.
bool writeYCbCr(const std::string& path, const YCbCrCase& c)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const uint32_t width = c.width;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, c.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, c.subH, c.subV);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
    const uint32_t blocksAcross = (width + c.subH - 1) / c.subH;
    const uint32_t blockRowsPerStrip = c.rowsPerStrip / c.subV;
    bool ok = true;
    for (uint32_t strip = 0; strip * c.rowsPerStrip < c.height && ok; ++strip) {
        const uint32_t rows = std::min(c.rowsPerStrip, c.height - strip * c.rowsPerStrip);
        const uint32_t blockRows = (rows + c.subV - 1) / c.subV;
        std::vector<uint8_t> data;
        for (uint32_t by = 0; by < blockRows; ++by) {
            const uint32_t y = strip * blockRowsPerStrip + by;
            for (uint32_t bx = 0; bx < blocksAcross; ++bx) {
                for (uint32_t i = 0; i < uint32_t(c.subH) * c.subV; ++i)
                    data.push_back(uint8_t(20 + (bx * 5 + y * 3 + i * 11) % 200));
                data.push_back(uint8_t(108 + (bx + y) % 40));
                data.push_back(uint8_t(148 - (bx * 3 + y) % 40));
            }
        }
        ok = TIFFWriteEncodedStrip(tif, strip, data.data(), tmsize_t(data.size())) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return ok;
}

// Every strip of the first page as libtiff decodes it, one after the other: the stored samples.
std::vector<uint8_t> storedSamples(const std::string& path)
{
    std::vector<uint8_t> samples;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return samples;
    std::vector<uint8_t> strip(size_t(TIFFStripSize(tif)));
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
        if (got < 0) {
            samples.clear();
            break;
        }
        samples.insert(samples.end(), strip.begin(), strip.begin() + got);
    }
    TIFFClose(tif);
    return samples;
}

class SubsampledYCbCr : public testing::TestWithParam<YCbCrCase> { };

TEST_P(SubsampledYCbCr, LosslessMethodsKeepTheStoredBlocks)
{
    const YCbCrCase& c = GetParam();
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/in.tif";
    ASSERT_TRUE(writeYCbCr(input, c));
    const std::string reference = folder + "/reference.tif";
    ASSERT_EQ(runProcess({ "tiff2rgba", "-c", "none", input, reference }).exitCode, 0);
    const std::vector<uint8_t> stored = storedSamples(input);
    ASSERT_FALSE(stored.empty());
    const std::string subsampling = firstValue(tiffinfoPages(input).at(0), "YCbCr Subsampling");
    ASSERT_EQ(subsampling, std::to_string(c.subH) + ", " + std::to_string(c.subV));

    for (int method = 0; method <= 4; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string output = folder + "/out.tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto pages = tiffinfoPages(output);
        ASSERT_EQ(pages.size(), 1U);
        EXPECT_EQ(firstValue(pages[0], "Photometric Interpretation"), "YCbCr");
        EXPECT_EQ(firstValue(pages[0], "YCbCr Subsampling"), subsampling);
        EXPECT_EQ(firstValue(pages[0], "Rows/Strip"), firstValue(tiffinfoPages(input).at(0), "Rows/Strip"));
        EXPECT_TRUE(storedSamples(output) == stored);
        const std::string decoded = folder + "/decoded.tif";
        ASSERT_EQ(runProcess({ "tiff2rgba", "-c", "none", output, decoded }).exitCode, 0);
        EXPECT_EQ(imageMagickDifference(reference, decoded, 0), "0");
        fs::remove(output);
    }
    fs::remove_all(folder);
}

// What libtiff's RGBA reader makes of a strip's last block row can depend on where the strip ends (4x4
// blocks, an odd number across): the output renders the same only in the input's strips.
INSTANTIATE_TEST_SUITE_P(Kept, SubsampledYCbCr,
    testing::Values(YCbCrCase { "s22_one_strip", 2, 2, 61, 40, 40, COMPRESSION_NONE },
        YCbCrCase { "s22_strips_odd_height", 2, 2, 61, 47, 8, COMPRESSION_NONE },
        YCbCrCase { "s22_strips_odd_size_lzw", 2, 2, 59, 45, 6, COMPRESSION_LZW },
        YCbCrCase { "s42_lzw", 4, 2, 61, 30, 6, COMPRESSION_LZW },
        YCbCrCase { "s42_strips_odd_size", 4, 2, 50, 47, 6, COMPRESSION_NONE },
        YCbCrCase { "s44_strips_odd_blocks", 4, 4, 50, 47, 8, COMPRESSION_NONE },
        YCbCrCase { "s44_narrow_deflate", 4, 4, 10, 45, 12, COMPRESSION_ADOBE_DEFLATE },
        YCbCrCase { "s44_many_strips_lzw", 4, 4, 1001, 1203, 16, COMPRESSION_LZW },
        YCbCrCase { "s21_deflate", 2, 1, 61, 33, 5, COMPRESSION_ADOBE_DEFLATE },
        YCbCrCase { "s21_strips_odd_size", 2, 1, 33, 29, 5, COMPRESSION_NONE }),
    [](const testing::TestParamInfo<YCbCrCase>& info) { return std::string(info.param.name); });

} // namespace

// Decoded bytes per file, bounded by what the file's stored bytes can hold (common/Limits.h): files
// whose strips, tiles or pages point at one small Deflate block, and a page header declaring 256 GiB,
// are refused before any pixel is decoded, naming the limit, and leave no file. Real files are never
// refused: blank CCITT pages of any size, Deflate and LZW at their largest ratios on blank pages,
// tiled images whose tiles share one stored blank tile. Pages too large to convert here are checked
// by the converter's own page reader; smaller ones are converted and compared with ImageMagick.
#include "HandBuiltTiff.h"
#include "LibtiffStrip.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"
#include "ZlibStream.h"
#include "common/Failure.h"
#include "common/Limits.h"
#include "input/DecodingBudget.h"
#include "input/InputFile.h"
#include "input/PageChain.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;
using Entry = HandBuiltTiff::Entry;

namespace {

std::vector<uint8_t> zlibZeros(size_t size)
{
    return zlibStream(std::vector<uint8_t>(size, 0));
}

// A page of 8-bit (or `bits`-bit) samples in strips of `rowsPerStrip` rows, or in square tiles.
struct PageShape {
    uint32_t width;
    uint32_t height;
    uint16_t samples;
    uint16_t bits;
    uint32_t rowsPerStrip; // 0: tiles
    uint32_t tileSize = 0;
    uint16_t compression = COMPRESSION_ADOBE_DEFLATE;

    uint32_t chunks() const
    {
        if (rowsPerStrip)
            return (height + rowsPerStrip - 1) / rowsPerStrip;
        return ((width + tileSize - 1) / tileSize) * ((height + tileSize - 1) / tileSize);
    }
    size_t chunkBytes() const
    {
        return rowsPerStrip ? size_t(width) * samples * bits / 8 * rowsPerStrip
                            : size_t(tileSize) * tileSize * samples * bits / 8;
    }
};

// The directory of a page whose chunk i is stored at offsets[i] with counts[i] bytes.
std::vector<Entry> pageEntries(
    const PageShape& shape, std::vector<uint32_t> offsets, std::vector<uint32_t> counts)
{
    const uint32_t photometric = shape.samples == 3 ? PHOTOMETRIC_RGB
        : shape.bits == 1                           ? PHOTOMETRIC_MINISWHITE
                                                    : PHOTOMETRIC_MINISBLACK;
    std::vector<Entry> entries = { { 256, 4, { shape.width } }, { 257, 4, { shape.height } },
        { 258, 3, std::vector<uint32_t>(shape.samples, shape.bits) }, { 259, 3, { shape.compression } },
        { 262, 3, { photometric } }, { 277, 3, { shape.samples } } };
    if (shape.samples != 1 && shape.samples != 3)
        entries.push_back({ 338, 3, std::vector<uint32_t>(shape.samples - 1u, 0) });
    if (shape.rowsPerStrip) {
        entries.push_back({ 273, 4, std::move(offsets) });
        entries.push_back({ 278, 4, { shape.rowsPerStrip } });
        entries.push_back({ 279, 4, std::move(counts) });
    } else {
        entries.push_back({ 322, 4, { shape.tileSize } });
        entries.push_back({ 323, 4, { shape.tileSize } });
        entries.push_back({ 324, 4, std::move(offsets) });
        entries.push_back({ 325, 4, std::move(counts) });
    }
    return entries;
}

// `pages` pages of `shape` whose every chunk points at one Deflate block of a chunk of zeros.
std::vector<uint8_t> sharedBlockFile(const PageShape& shape, uint32_t pages)
{
    HandBuiltTiff tiff;
    const std::vector<uint8_t> block = zlibZeros(shape.chunkBytes());
    const uint32_t offset = tiff.addData(block);
    for (uint32_t page = 0; page < pages; ++page)
        tiff.addPage(pageEntries(shape, std::vector<uint32_t>(shape.chunks(), offset),
            std::vector<uint32_t>(shape.chunks(), uint32_t(block.size()))));
    return tiff.bytes();
}

// A blank bilevel page in CCITT G4: every row is one vertical-mode code (a single 1 bit), then EOFB.
std::vector<uint8_t> blankG4Stream(uint32_t height)
{
    std::vector<bool> bits(height, true);
    for (int eol = 0; eol < 2; ++eol) {
        bits.insert(bits.end(), 11, false);
        bits.push_back(true);
    }
    std::vector<uint8_t> stream((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        stream[i / 8] |= uint8_t(bits[i] ? 0x80 >> (i % 8) : 0);
    return stream;
}

std::vector<uint8_t> blankG4File(uint32_t width, uint32_t height)
{
    HandBuiltTiff tiff;
    const std::vector<uint8_t> stream = blankG4Stream(height);
    const PageShape shape { width, height, 1, 1, height, 0, COMPRESSION_CCITTFAX4 };
    tiff.addPage(pageEntries(shape, { tiff.addData(stream) }, { uint32_t(stream.size()) }));
    return tiff.bytes();
}

// Samples 0..15 at random: Deflate keeps about half of them.
std::vector<uint8_t> tissueTile(size_t size)
{
    std::mt19937 random(5);
    std::vector<uint8_t> tile(size);
    for (uint8_t& sample : tile)
        sample = uint8_t(random() & 0x0F);
    return tile;
}

// A BigTIFF page of `shape` through libtiff: chunk i stored as its own copy of chunkFor(i).
bool writeBigTiff(const std::string& path, const PageShape& shape,
    const std::function<const std::vector<uint8_t>&(uint32_t)>& chunkFor)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w8");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, shape.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, shape.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, shape.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, shape.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, shape.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, shape.compression);
    if (shape.rowsPerStrip) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, shape.rowsPerStrip);
    } else {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, shape.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, shape.tileSize);
    }
    bool ok = true;
    for (uint32_t chunk = 0; chunk < shape.chunks() && ok; ++chunk) {
        const std::vector<uint8_t>& bytes = chunkFor(chunk);
        auto* data = const_cast<uint8_t*>(bytes.data());
        ok = (shape.rowsPerStrip ? TIFFWriteRawStrip(tif, chunk, data, tmsize_t(bytes.size()))
                                 : TIFFWriteRawTile(tif, chunk, data, tmsize_t(bytes.size())))
            >= 0;
    }
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return ok;
}

class InFolder : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nconvert-budget-XXXXXX";
        m_folder = mkdtemp(pattern);
        unsetenv(nconvert::kDecodedAllowanceVariable);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        unsetenv(nconvert::kDecodedAllowanceVariable);
    }
    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

struct Bomb {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* decodes; // as the refusal says it
};

const Bomb kBombs[] = {
    // 6 GiB from about 17 KB: 1449 strips of one RGB page at one block.
    { "strips_of_a_page_share_one_block",
        [] {
            return sharedBlockFile({ 46340, 46340, 3, 8, 32 }, 1);
        },
        "6.0 GiB" },
    // The same page with each strip one byte further into the block than the one before: overlapping
    // stored bytes count once.
    { "strips_overlap_one_byte_apart",
        [] {
            HandBuiltTiff tiff;
            const PageShape shape { 46340, 46340, 3, 8, 32 };
            const std::vector<uint8_t> block = zlibZeros(shape.chunkBytes());
            const uint32_t offset = tiff.addData(block);
            tiff.addData(std::vector<uint8_t>(shape.chunks(), 0));
            std::vector<uint32_t> offsets;
            for (uint32_t strip = 0; strip < shape.chunks(); ++strip)
                offsets.push_back(offset + strip);
            tiff.addPage(
                pageEntries(shape, offsets, std::vector<uint32_t>(shape.chunks(), uint32_t(block.size()))));
            return tiff.bytes();
        },
        "6.0 GiB" },
    // 20 pages of 128 MiB, every strip of every page at one block.
    { "pages_share_one_block",
        [] {
            return sharedBlockFile({ 16384, 8192, 1, 8, 64 }, 20);
        },
        "2.5 GiB" },
    // 32768 x 65536 pixels of 16 samples of 64 bits: 256 GiB from about 270 KB.
    { "huge_page_header",
        [] {
            return sharedBlockFile({ 32768, 65536, 16, 64, 2 }, 1);
        },
        "256.0 GiB" },
    // A blank RGB slide of 40000 x 40000 pixels whose 24649 tiles all share one stored tile: beyond
    // the allowance every file has, and without any other stored pixel data.
    { "all_tiles_share_one_blank_tile",
        [] {
            return sharedBlockFile({ 40000, 40000, 3, 8, 0, 256 }, 1);
        },
        "4.5 GiB" },
};

class Bombs : public InFolder, public testing::WithParamInterface<Bomb> { };

TEST_P(Bombs, AreRefusedBeforeDecodingNamingTheLimit)
{
    const Bomb& bomb = GetParam();
    const std::string input = path("in.tif");
    writeBytes(input, bomb.make());
    EXPECT_LT(fs::file_size(input), 300u * 1024);
    for (const int method : { 0, 4 }) {
        const std::string output = path("out.tif");
        const ProcessResult result = runConverter(method, output, input);
        const std::string what = "method " + std::to_string(method) + ": " + result.output;
        EXPECT_EQ(result.exitCode, 1) << what;
        EXPECT_FALSE(fs::exists(output)) << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1) << what;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << what;
        EXPECT_NE(result.output.find(std::string("cannot read input: its pages decode to ") + bomb.decodes),
            std::string::npos)
            << what;
        EXPECT_NE(result.output.find("VELMORA_MAX_DECODED_GIB raises the limit"), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(SharedBlocks, Bombs, testing::ValuesIn(kBombs),
    [](const testing::TestParamInfo<Bomb>& info) { return std::string(info.param.name); });

using Allowance = InFolder;

// The variable raises (or lowers) the allowance; anything but a whole number of GiB is a usage error.
TEST_F(Allowance, VariableSetsTheGibEveryFileMayDecode)
{
    EXPECT_EQ(nconvert::decodedBytesAllowance(), nconvert::kDecodedBytesPerFile);
    setenv(nconvert::kDecodedAllowanceVariable, "300", 1);
    EXPECT_EQ(nconvert::decodedBytesAllowance(), 300ULL << 30);
    const std::string input = path("in.tif");
    writeBytes(input, sharedBlockFile({ 32768, 65536, 16, 64, 2 }, 1));
    EXPECT_EQ(nconvert::readPageChain(nconvert::InputFile(input), nconvert::Method::None).size(), 1u);
    for (const char* wrong : { "0", "-1", "2.5", "abc", "", "1048577", "99999999999999999999" }) {
        setenv(nconvert::kDecodedAllowanceVariable, wrong, 1);
        EXPECT_THROW(nconvert::decodedBytesAllowance(), nconvert::Failure) << wrong;
        const ProcessResult result = runConverter(4, path("out.tif"), input);
        EXPECT_EQ(result.exitCode, 2) << wrong << ": " << result.output;
        EXPECT_NE(result.output.find("VELMORA_MAX_DECODED_GIB must be a whole number"), std::string::npos)
            << result.output;
    }
}

// Pages too large to convert in a test, each within the limit: the converter's page reader, which
// applies it, takes them.
struct LargeRealFile {
    const char* name;
    std::function<bool(const std::string&)> write;
};

const std::vector<uint8_t>& blankDeflateTile()
{
    static const std::vector<uint8_t> tile = zlibZeros(256 * 256 * 3);
    return tile;
}

const std::vector<uint8_t>& blankLzwStrip()
{
    static const std::vector<uint8_t> strip = libtiffEncodeStrip(
        [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40000);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 64);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
        },
        std::vector<uint8_t>(40000 * 3 * 64, 0));
    return strip;
}

const std::vector<uint8_t>& tissueDeflateTile()
{
    static const std::vector<uint8_t> tile = zlibStream(tissueTile(256 * 256 * 3));
    return tile;
}

const LargeRealFile kLargeRealFiles[] = {
    // 4.5 GiB of blank RGB, each tile Deflate-coded on its own (close to Deflate's 1032:1).
    { "blank_rgb_bigtiff_deflate_tiles",
        [](const std::string& p) {
            return writeBigTiff(
                p, { 40000, 40000, 3, 8, 0, 256 },
                [](uint32_t) -> const auto& { return blankDeflateTile(); });
        } },
    // The same in strips of 64 rows coded by libtiff's LZW.
    { "blank_rgb_bigtiff_lzw_strips",
        [](const std::string& p) {
            return writeBigTiff(
                p, { 40000, 40000, 3, 8, 64, 0, COMPRESSION_LZW },
                [](uint32_t) -> const auto& { return blankLzwStrip(); });
        } },
    // A slide whose blank tiles share one stored tile, with a tissue tile in every 1024.
    { "slide_of_shared_blank_tiles",
        [](const std::string& p) {
            HandBuiltTiff tiff;
            const uint32_t blank = tiff.addData(blankDeflateTile());
            const uint32_t blankSize = uint32_t(blankDeflateTile().size());
            const PageShape shape { 40000, 40000, 3, 8, 0, 256 };
            std::vector<uint32_t> offsets(shape.chunks(), blank), counts(shape.chunks(), blankSize);
            for (uint32_t tile = 0; tile < shape.chunks(); tile += 1024) {
                offsets[tile] = tiff.addData(tissueDeflateTile());
                counts[tile] = uint32_t(tissueDeflateTile().size());
            }
            tiff.addPage(pageEntries(shape, offsets, counts));
            writeBytes(p, tiff.bytes());
            return true;
        } },
    // A blank black-and-white page of 2^31 pixels in G4: 256 MiB from 5.7 KiB.
    { "blank_g4_page_of_2_31_pixels",
        [](const std::string& p) {
            writeBytes(p, blankG4File(46340, 46340));
            return true;
        } },
};

class LargeRealFiles : public InFolder, public testing::WithParamInterface<LargeRealFile> { };

TEST_P(LargeRealFiles, AreTakenByThePageReader)
{
    const std::string input = path("in.tif");
    ASSERT_TRUE(GetParam().write(input));
    const std::vector<nconvert::PageLayout> pages
        = nconvert::readPageChain(nconvert::InputFile(input), nconvert::Method::Deflate);
    EXPECT_EQ(pages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WithinTheLimit, LargeRealFiles, testing::ValuesIn(kLargeRealFiles),
    [](const testing::TestParamInfo<LargeRealFile>& info) { return std::string(info.param.name); });

// The premise of the limit's ratio: libtiff's LZW on a blank strip and Deflate on a blank tile stay
// below 4096 decoded bytes per stored byte, and the shared-tile slide decodes beyond the allowance.
TEST(DecodeBudgetPremise, BlankChunksStayBelowTheRatio)
{
    ASSERT_FALSE(blankLzwStrip().empty());
    EXPECT_GT(40000.0 * 3 * 64 / double(blankLzwStrip().size()), 1000.0);
    EXPECT_LT(
        40000.0 * 3 * 64 / double(blankLzwStrip().size()), double(nconvert::kDecodedBytesPerStoredByte));
    EXPECT_LT(256.0 * 256 * 3 / double(blankDeflateTile().size()), 1032.0);
    EXPECT_GT(40000ULL * 40000 * 3, nconvert::kDecodedBytesPerFile);
}

// Real files small enough to convert: converted with their pixels.
struct SmallRealFile {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    std::vector<int> methods;
};

const SmallRealFile kSmallRealFiles[] = {
    { "blank_g4_fax_page", [] { return blankG4File(1728, 2300); }, { 0, 4, 7 } },
    { "blank_deflate_page_in_one_strip",
        [] {
            HandBuiltTiff tiff;
            const PageShape shape { 4096, 4096, 1, 8, 4096 };
            const std::vector<uint8_t> block = zlibZeros(shape.chunkBytes());
            tiff.addPage(pageEntries(shape, { tiff.addData(block) }, { uint32_t(block.size()) }));
            return tiff.bytes();
        },
        { 0, 2, 4 } },
    { "tiles_share_one_blank_tile",
        [] {
            HandBuiltTiff tiff;
            const uint32_t blank = tiff.addData(blankDeflateTile());
            const PageShape shape { 1000, 1000, 3, 8, 0, 256 };
            std::vector<uint32_t> offsets(shape.chunks(), blank),
                counts(shape.chunks(), uint32_t(blankDeflateTile().size()));
            offsets[5] = tiff.addData(tissueDeflateTile());
            counts[5] = uint32_t(tissueDeflateTile().size());
            tiff.addPage(pageEntries(shape, offsets, counts));
            return tiff.bytes();
        },
        { 0, 4 } },
};

class SmallRealFiles : public InFolder, public testing::WithParamInterface<SmallRealFile> { };

TEST_P(SmallRealFiles, ConvertWithTheirPixels)
{
    const std::string input = path("in.tif");
    writeBytes(input, GetParam().make());
    for (const int method : GetParam().methods) {
        const std::string output = path("out-" + std::to_string(method) + ".tif");
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << "method " << method << ": " << result.output;
        EXPECT_EQ(imageMagickDifference(input, output, 0), "0") << "method " << method;
    }
}

INSTANTIATE_TEST_SUITE_P(WithinTheLimit, SmallRealFiles, testing::ValuesIn(kSmallRealFiles),
    [](const testing::TestParamInfo<SmallRealFile>& info) { return std::string(info.param.name); });

} // namespace

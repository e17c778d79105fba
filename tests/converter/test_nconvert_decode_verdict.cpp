// One verdict on damaged Deflate data whatever the page's layout, and no output byte that libtiff never
// wrote. Two kinds of damage, each placed in one strip or tile of a page of every layout the converter
// reads differently (one strip, several strips, separate planes, tiles, several small pages, the
// horizontal predictor at 8 and 16 bits):
//  - a stream that runs on past its strip: libtiff's whole-strip decode reports success and leaves the
//    strip's end unwritten;
//  - a stream cut off after the strip's last row: libtiff's whole-strip decode reports the missing
//    checksum, its row reader stops before it.
// Both are refused by every method; the same pages with sound streams convert with their pixels.
// Likewise a CCITT G4 stream that ends (EOFB) before the page's last row: libtiff's strip decode returns
// the strip's full size over rows it never drew (with a warning). Sound CCITT pages convert whether their
// last pixel is white (the converter's quick proof that a strip was drawn whole) or black (its second
// decode). And uncompressed chunks whose stored byte count falls short or runs past the end of the file,
// which libtiff copies from an unmapped file as if whole. And PackBits strips whose runs cross row ends
// (libtiff's row reader cuts such a run, its strip reader does not): the same stream in a small strip and
// in one of over 8 MiB gets the same verdict, with the pixels of libtiff's whole-strip decode.
#include "LibtiffStrip.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"
#include "ZlibStream.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

enum class Damage { None, RunsPastItsEnd, StreamCutAfterItsRows };

struct Layout {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint16_t samples;
    uint16_t bits;
    bool separate;
    uint32_t rowsPerStrip; // 0: tiled
    uint32_t tileSize;
    uint16_t predictor;
    uint32_t pages;
    uint32_t damagedPage; // 0-based
    uint32_t damagedChunk; // within the damaged page
};

const Layout kLayouts[] = {
    { "one_strip", 64, 8, 1, 8, false, 8, 0, PREDICTOR_NONE, 1, 0, 0 },
    { "several_strips", 64, 24, 1, 8, false, 8, 0, PREDICTOR_NONE, 1, 0, 1 },
    { "separate_planes", 32, 8, 3, 8, true, 8, 0, PREDICTOR_NONE, 1, 0, 2 },
    { "separate_planes_strips", 32, 16, 3, 8, true, 8, 0, PREDICTOR_NONE, 1, 0, 3 },
    { "tiles", 40, 32, 1, 8, false, 0, 16, PREDICTOR_NONE, 1, 0, 5 },
    { "small_pages", 64, 8, 1, 8, false, 8, 0, PREDICTOR_NONE, 3, 1, 0 },
    { "predictor_8_bit_rgb", 64, 8, 3, 8, false, 8, 0, PREDICTOR_HORIZONTAL, 1, 0, 0 },
    { "predictor_16_bit", 32, 8, 1, 16, false, 8, 0, PREDICTOR_HORIZONTAL, 1, 0, 0 },
    { "predictor_tiles", 40, 32, 3, 8, false, 0, 16, PREDICTOR_HORIZONTAL, 2, 1, 3 },
};

// A chunk's decoded bytes: varied samples, then a run of zeros long enough that a stream running on past
// the chunk ends inside one long match.
std::vector<uint8_t> chunkContent(size_t size, std::mt19937& random)
{
    std::vector<uint8_t> content(size, 0);
    for (size_t i = 0; i + 100 < size; ++i)
        content[i] = uint8_t(random());
    return content;
}

std::vector<uint8_t> chunkStream(size_t size, Damage damage, std::mt19937& random)
{
    std::vector<uint8_t> content = chunkContent(size, random);
    if (damage == Damage::RunsPastItsEnd)
        content.resize(size + 300, 0);
    std::vector<uint8_t> stream = zlibStream(content);
    if (damage == Damage::StreamCutAfterItsRows)
        stream.resize(stream.size() - 4); // the checksum that follows the last row
    return stream;
}

StripFields fieldsOf(const Layout& layout)
{
    return [layout](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC, layout.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(
            tif, TIFFTAG_PLANARCONFIG, layout.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        if (layout.predictor != PREDICTOR_NONE)
            TIFFSetField(tif, TIFFTAG_PREDICTOR, layout.predictor);
        if (layout.rowsPerStrip) {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        } else {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSize);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSize);
        }
    };
}

struct ChunkShape {
    uint32_t count;
    std::vector<size_t> sizes;
};

ChunkShape chunksOf(const Layout& layout)
{
    const uint64_t planes = layout.separate ? layout.samples : 1;
    const uint64_t pixelBytes = uint64_t(layout.bits / 8) * (layout.separate ? 1 : layout.samples);
    ChunkShape shape { 0, {} };
    for (uint64_t plane = 0; plane < planes; ++plane) {
        if (layout.rowsPerStrip == 0) {
            const uint32_t across = (layout.width + layout.tileSize - 1) / layout.tileSize;
            const uint32_t down = (layout.height + layout.tileSize - 1) / layout.tileSize;
            for (uint32_t i = 0; i < across * down; ++i)
                shape.sizes.push_back(size_t(layout.tileSize) * layout.tileSize * pixelBytes);
            continue;
        }
        for (uint32_t top = 0; top < layout.height; top += layout.rowsPerStrip)
            shape.sizes.push_back(
                size_t(std::min(layout.rowsPerStrip, layout.height - top)) * layout.width * pixelBytes);
    }
    shape.count = uint32_t(shape.sizes.size());
    return shape;
}

bool writeInput(const std::string& path, const Layout& layout, Damage damage)
{
    std::mt19937 random(7);
    const ChunkShape shape = chunksOf(layout);
    std::vector<RawPage> pages;
    for (uint32_t page = 0; page < layout.pages; ++page) {
        RawPage raw { fieldsOf(layout), {} };
        for (uint32_t chunk = 0; chunk < shape.count; ++chunk) {
            const bool damaged = page == layout.damagedPage && chunk == layout.damagedChunk;
            raw.strips.push_back(chunkStream(shape.sizes[chunk], damaged ? damage : Damage::None, random));
        }
        pages.push_back(std::move(raw));
    }
    return writeRawPages(path, pages);
}

// A private folder for each test's files.
template <typename Param> class InFolder : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nconvert-verdict-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
};

using DecodeVerdict = InFolder<Layout>;

TEST_P(DecodeVerdict, SoundStreamsConvertWithTheirPixels)
{
    const Layout& layout = GetParam();
    const std::string input = m_folder + "/in.tif";
    ASSERT_TRUE(writeInput(input, layout, Damage::None));
    for (const int method : { 0, 1, 2, 3, 4 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << "method " << method << ": " << result.output;
        for (uint32_t page = 0; page < layout.pages; ++page)
            EXPECT_EQ(imageMagickDifference(input, output, int(page)), "0") << "method " << method;
    }
}

TEST_P(DecodeVerdict, DamagedStreamsAreRefusedInEveryLayout)
{
    const Layout& layout = GetParam();
    const std::string chunk = layout.rowsPerStrip ? " strip " : " tile ";
    const std::string where
        = "page " + std::to_string(layout.damagedPage + 1) + chunk + std::to_string(layout.damagedChunk + 1);
    for (const Damage damage : { Damage::RunsPastItsEnd, Damage::StreamCutAfterItsRows }) {
        const std::string input = m_folder + "/in-" + std::to_string(int(damage)) + ".tif";
        ASSERT_TRUE(writeInput(input, layout, damage));
        for (const int method : { 0, 1, 2, 3, 4 }) {
            const std::string output
                = m_folder + "/out-" + std::to_string(int(damage)) + "-" + std::to_string(method) + ".tif";
            const ProcessResult result = runConverter(method, output, input);
            const std::string what = "damage " + std::to_string(int(damage)) + ", method "
                + std::to_string(method) + ": " + result.output;
            EXPECT_NE(result.exitCode, 0) << what;
            EXPECT_FALSE(fs::exists(output)) << what;
            EXPECT_NE(result.output.find(where), std::string::npos) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeVerdict, testing::ValuesIn(kLayouts),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// libtiff's whole-strip decode of strip 0 of the file `writeInput` makes, over two different fills:
// both report success, yet leave different bytes, so libtiff reports success over bytes it never wrote.
void expectSuccessOverUnwrittenBytes(const std::function<bool(const std::string&)>& writeInput)
{
    char pattern[] = "/tmp/nconvert-verdict-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string input = folder + "/in.tif";
    ASSERT_TRUE(writeInput(input));
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(input.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    const tmsize_t size = TIFFStripSize(tif);
    std::vector<uint8_t> first(size_t(size), 0x00), second(size_t(size), 0xFF);
    EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, first.data(), size), size);
    EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, second.data(), size), size);
    EXPECT_NE(first, second);
    TIFFClose(tif);
    fs::remove_all(folder);
}

// The fixture's premise, shown with libtiff alone: its whole-strip decode of the stream that runs on
// reports success, yet what it leaves in the buffer depends on what the buffer held before.
TEST(DecodeVerdictPremise, LibtiffReportsSuccessOverBytesItNeverWrote)
{
    expectSuccessOverUnwrittenBytes(
        [](const std::string& path) { return writeInput(path, kLayouts[0], Damage::RunsPastItsEnd); });
}

// A black-and-white page of `height` rows in CCITT G4 whose stream holds only its first `drawnRows`
// rows; its last pixel is black or white.
bool writeFaxInput(const std::string& path, uint32_t height, uint32_t drawnRows, bool lastPixelBlack)
{
    constexpr uint32_t kWidth = 61; // rows end inside a byte
    const uint64_t rowBytes = (kWidth + 7) / 8;
    const auto fields = [](uint32_t rows) {
        return [rows](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        };
    };
    std::mt19937 random(11);
    std::vector<uint8_t> pixels(rowBytes * drawnRows, 0);
    for (uint32_t row = 0; row < drawnRows; ++row)
        for (uint64_t i = 0; i + 1 < rowBytes; ++i)
            pixels[row * rowBytes + i] = uint8_t(random() & 0x3C);
    const uint8_t lastPixel = uint8_t(1 << (8 - kWidth % 8)); // 0x08: pixel 60 in its row's last byte
    if (lastPixelBlack)
        pixels.back() |= lastPixel;
    const std::vector<uint8_t> stream = libtiffEncodeStrip(fields(drawnRows), pixels);
    return !stream.empty() && writeRawPages(path, { RawPage { fields(height), { stream } } });
}

struct FaxCase {
    const char* name;
    uint32_t drawnRows; // of 24
    bool lastPixelBlack;
};

using FaxDecodeVerdict = InFolder<FaxCase>;

// A whole stream converts with its pixels under every method that applies; a stream ending before the
// last row is refused, naming the strip, and leaves no file.
TEST_P(FaxDecodeVerdict, WholeStreamsConvertAndShortOnesAreRefused)
{
    const FaxCase& fax = GetParam();
    const std::string input = m_folder + "/in.tif";
    ASSERT_TRUE(writeFaxInput(input, 24, fax.drawnRows, fax.lastPixelBlack));
    for (const int method : { 0, 4, 5, 7 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        const std::string what = "method " + std::to_string(method) + ": " + result.output;
        if (fax.drawnRows == 24) {
            ASSERT_EQ(result.exitCode, 0) << what;
            EXPECT_EQ(imageMagickDifference(input, output, 0), "0") << what;
        } else {
            EXPECT_NE(result.exitCode, 0) << what;
            EXPECT_FALSE(fs::exists(output)) << what;
            EXPECT_NE(result.output.find("page 1 strip 1"), std::string::npos) << what;
        }
    }
}

const FaxCase kFaxCases[] = {
    { "whole_last_pixel_white", 24, false },
    { "whole_last_pixel_black", 24, true },
    { "short_last_pixel_white", 12, false },
    { "short_last_pixel_black", 12, true },
};

INSTANTIATE_TEST_SUITE_P(Streams, FaxDecodeVerdict, testing::ValuesIn(kFaxCases),
    [](const testing::TestParamInfo<FaxCase>& info) { return std::string(info.param.name); });

// The premise of the CCITT case: libtiff returns the short stream's strip as decoded whole, yet what it
// leaves in the buffer depends on what the buffer held before.
TEST(DecodeVerdictPremise, LibtiffReportsSuccessOverRowsAShortFaxStreamNeverDrew)
{
    expectSuccessOverUnwrittenBytes(
        [](const std::string& path) { return writeFaxInput(path, 24, 12, false); });
}

// Uncompressed chunks: libtiff copies them from a file it has not mapped without looking at their
// stored byte count, so a count that falls short (the chunk takes the bytes after it) or runs past the
// end of the file must be caught by the converter itself, as libtiff's decoding path catches it.
enum class StoredCount { Sound, OneByteShort, PastTheEndOfTheFile };

struct UncompressedCase {
    const char* name;
    size_t layout; // in kLayouts
    uint32_t chunk; // on the first page
    StoredCount count;
};

uint32_t littleEndian(const std::vector<uint8_t>& bytes, uint64_t at, unsigned size)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint32_t(bytes.at(at + i)) << (8 * i);
    return value;
}

// Where element `index` of the classic little-endian TIFF entry at `entry` is stored, and its size.
std::pair<uint64_t, unsigned> elementOf(const std::vector<uint8_t>& bytes, uint64_t entry, uint32_t index)
{
    const unsigned size = littleEndian(bytes, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
    const uint32_t count = littleEndian(bytes, entry + 4, 4);
    const uint64_t values = uint64_t(count) * size <= 4 ? entry + 8 : littleEndian(bytes, entry + 8, 4);
    return { values + uint64_t(index) * size, size };
}

// Rewrites the stored byte count of chunk `chunk` of page `page` of a classic little-endian TIFF.
void patchByteCount(const std::string& path, uint32_t page, uint32_t chunk, StoredCount count)
{
    std::vector<uint8_t> bytes = readBytes(path);
    ASSERT_EQ(littleEndian(bytes, 0, 4), 0x002A4949u);
    uint64_t directory = littleEndian(bytes, 4, 4);
    for (uint32_t p = 0; p < page; ++p)
        directory = littleEndian(bytes, directory + 2 + 12 * uint64_t(littleEndian(bytes, directory, 2)), 4);
    uint64_t offsets = 0, counts = 0;
    for (uint32_t i = 0, n = littleEndian(bytes, directory, 2); i < n; ++i) {
        const uint64_t entry = directory + 2 + 12 * uint64_t(i);
        const uint32_t tag = littleEndian(bytes, entry, 2);
        if (tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_TILEOFFSETS)
            offsets = entry;
        if (tag == TIFFTAG_STRIPBYTECOUNTS || tag == TIFFTAG_TILEBYTECOUNTS)
            counts = entry;
    }
    ASSERT_TRUE(offsets && counts);
    const auto [offsetAt, offsetSize] = elementOf(bytes, offsets, chunk);
    const auto [countAt, countSize] = elementOf(bytes, counts, chunk);
    const uint32_t stored = littleEndian(bytes, countAt, countSize);
    const uint32_t patched = count == StoredCount::OneByteShort
        ? stored - 1
        : uint32_t(bytes.size() - littleEndian(bytes, offsetAt, offsetSize) + 1);
    ASSERT_TRUE(countSize == 4 || patched <= 0xFFFF);
    for (unsigned i = 0; i < countSize; ++i)
        bytes[countAt + i] = uint8_t(patched >> (8 * i));
    writeBytes(path, bytes);
}

bool writeUncompressedInput(const std::string& path, const Layout& layout)
{
    std::mt19937 random(7);
    const ChunkShape shape = chunksOf(layout);
    const StripFields deflate = fieldsOf(layout);
    std::vector<RawPage> pages;
    for (uint32_t page = 0; page < layout.pages; ++page) {
        RawPage raw { [deflate](TIFF* tif) {
                         deflate(tif);
                         TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
                     },
            {} };
        for (uint32_t chunk = 0; chunk < shape.count; ++chunk)
            raw.strips.push_back(chunkContent(shape.sizes[chunk], random));
        pages.push_back(std::move(raw));
    }
    return writeRawPages(path, pages);
}

using UncompressedCounts = InFolder<UncompressedCase>;

TEST_P(UncompressedCounts, ChunksWhoseStoredCountFallsShortOrRunsPastTheFileAreRefused)
{
    const UncompressedCase& test = GetParam();
    const Layout& layout = kLayouts[test.layout];
    const std::string input = m_folder + "/in.tif";
    ASSERT_TRUE(writeUncompressedInput(input, layout));
    if (test.count != StoredCount::Sound)
        patchByteCount(input, 0, test.chunk, test.count);
    const std::string where = std::string("page 1") + (layout.rowsPerStrip ? " strip " : " tile ")
        + std::to_string(test.chunk + 1);
    for (const int method : { 0, 1, 2, 3, 4 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        const std::string what = "method " + std::to_string(method) + ": " + result.output;
        if (test.count == StoredCount::Sound) {
            ASSERT_EQ(result.exitCode, 0) << what;
            EXPECT_EQ(imageMagickDifference(input, output, 0), "0") << what;
        } else {
            EXPECT_NE(result.exitCode, 0) << what;
            EXPECT_FALSE(fs::exists(output)) << what;
            EXPECT_NE(result.output.find(where), std::string::npos) << what;
        }
    }
}

// Layouts of several chunks, the last strip of contiguous ones: libtiff itself recalculates the counts
// of a page's only uncompressed strip, or of its strips when the first two differ.
const UncompressedCase kUncompressedCases[] = {
    { "several_strips_sound", 1, 2, StoredCount::Sound },
    { "several_strips_one_byte_short", 1, 2, StoredCount::OneByteShort },
    { "several_strips_past_the_end", 1, 2, StoredCount::PastTheEndOfTheFile },
    { "separate_planes_one_byte_short", 3, 3, StoredCount::OneByteShort },
    { "separate_planes_past_the_end", 3, 3, StoredCount::PastTheEndOfTheFile },
    { "tiles_sound", 4, 5, StoredCount::Sound },
    { "tiles_one_byte_short", 4, 5, StoredCount::OneByteShort },
    { "tiles_past_the_end", 4, 5, StoredCount::PastTheEndOfTheFile },
};

INSTANTIATE_TEST_SUITE_P(Counts, UncompressedCounts, testing::ValuesIn(kUncompressedCases),
    [](const testing::TestParamInfo<UncompressedCase>& info) { return std::string(info.param.name); });

// PackBits: a grey page of 3000 pixels a row in one strip, coded in alternate runs of 128 repeated bytes
// and 61 literal ones, which cross the ends of the rows.
constexpr uint32_t kPackBitsWidth = 3000;

struct PackBitsCase {
    const char* name;
    uint32_t height;
    bool cutShort; // the last run left out
};

StripFields packBitsFields(uint32_t height)
{
    return [height](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kPackBitsWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    };
}

std::vector<uint8_t> packBitsStream(size_t size, bool cutShort)
{
    std::mt19937 random(3);
    std::vector<uint8_t> stream;
    size_t lastRun = 0;
    for (size_t done = 0, run = 0; done < size; ++run) {
        lastRun = stream.size();
        const size_t length = std::min<size_t>(run % 2 ? 61 : 128, size - done);
        if (run % 2) {
            stream.push_back(uint8_t(length - 1));
            for (size_t i = 0; i < length; ++i)
                stream.push_back(uint8_t(random()));
        } else {
            stream.push_back(uint8_t(1 - int(length)));
            stream.push_back(uint8_t(random()));
        }
        done += length;
    }
    if (cutShort)
        stream.resize(lastRun);
    return stream;
}

using PackBitsVerdict = InFolder<PackBitsCase>;

std::vector<uint8_t> decodedPixels(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    std::vector<uint8_t> pixels;
    if (!tif)
        return pixels;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    const tmsize_t row = TIFFScanlineSize(tif);
    pixels.resize(size_t(row) * height);
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, pixels.data() + size_t(row) * y, y, 0) != 1) {
            pixels.clear();
            break;
        }
    }
    TIFFClose(tif);
    return pixels;
}

TEST_P(PackBitsVerdict, OneVerdictWhateverTheStripSize)
{
    const PackBitsCase& test = GetParam();
    const size_t size = size_t(kPackBitsWidth) * test.height;
    const std::vector<uint8_t> stream = packBitsStream(size, test.cutShort);
    const std::string input = m_folder + "/in.tif";
    ASSERT_TRUE(writeRawPages(input, { RawPage { packBitsFields(test.height), { stream } } }));
    const std::vector<uint8_t> expected = libtiffDecodeStrip(packBitsFields(test.height), stream, size);
    ASSERT_EQ(expected.size(), test.cutShort ? 0 : size);
    for (const int method : { 0, 1, 4 }) {
        const std::string output = m_folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        const std::string what = "method " + std::to_string(method) + ": " + result.output;
        if (test.cutShort) {
            EXPECT_NE(result.exitCode, 0) << what;
            EXPECT_FALSE(fs::exists(output)) << what;
            EXPECT_NE(result.output.find("page 1 strip 1"), std::string::npos) << what;
        } else {
            ASSERT_EQ(result.exitCode, 0) << what;
            EXPECT_TRUE(decodedPixels(output) == expected) << what;
        }
    }
}

// 90 KB and 9 MB (over the 8 MiB beyond which codecs whose rows read like their strips are read row by
// row).
const PackBitsCase kPackBitsCases[] = {
    { "small_strip", 30, false },
    { "strip_over_8_mib", 3000, false },
    { "small_strip_cut_short", 30, true },
    { "strip_over_8_mib_cut_short", 3000, true },
};

INSTANTIATE_TEST_SUITE_P(RunsAcrossRows, PackBitsVerdict, testing::ValuesIn(kPackBitsCases),
    [](const testing::TestParamInfo<PackBitsCase>& info) { return std::string(info.param.name); });

} // namespace

// Compression 9, the smallest lossless encoding per page: pages that each suit another encoding get
// each their own (tiffinfo per directory), every pixel kept (ImageMagick), the encodings told on one
// line; tiled pages keep their tiles.
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

// The method number the converter takes for the smallest lossless encoding per page.
constexpr int kSmallest = 9;

// One page to write with libtiff, with samples contiguous and each row padded to whole bytes. A
// tileSize of 0 writes the whole page as one strip; otherwise the page is cut into square tiles of
// that side.
struct TestPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint32_t tileSize = 0; // 0: one strip per page
    std::vector<uint8_t> pixels; // rows of whole bytes
};

// Linear congruential step returning the state's upper bits. Fixed seeds make every generated page
// identical on each run.
uint32_t nextNoise(uint32_t& state)
{
    state = state * 1103515245 + 12345;
    return state >> 16;
}

// Sets pixel x of row y in a 1-bit row, most significant bit first: x = 10 sets bit 0x20 of byte
// 1.
void setBit(std::vector<uint8_t>& pixels, uint32_t rowBytes, uint32_t x, uint32_t y)
{
    pixels[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
}

// Lines of "letters" drawn from strokes (bars, diagonals, rings) on a 7 x 11 grid of 3-pixel squares,
// black on white like a scanned text page at 300 dpi, where CCITT G4 is the smallest.
TestPage textPage()
{
    // 1600 x 1200 bilevel, min-is-white, so each set bit is black ink on the zeroed white page,
    // 200 bytes a row.
    TestPage page { 1600, 1200, 1, 1, PHOTOMETRIC_MINISWHITE, 0, {} };
    const uint32_t rowBytes = (page.width + 7) / 8;
    page.pixels.assign(size_t(rowBytes) * page.height, 0);
    constexpr uint32_t kScale = 3;
    uint32_t noise = 7;
    // Draws one of six shapes in the 21 x 33 pixel cell at (left, top). Kinds 0 and 5 are left and
    // right bars, 1 and 2 top and bottom bars, and 3 a diagonal where 33x is close to 21y. Kind 4
    // is a ring of radius about 9 around (10, 16).
    const auto stroke = [&](uint32_t left, uint32_t top, uint32_t kind) {
        for (uint32_t y = 0; y < 11 * kScale; ++y) {
            for (uint32_t x = 0; x < 7 * kScale; ++x) {
                const uint32_t dx = x / kScale;
                const uint32_t dy = y / kScale;
                const int rx = int(x) - 10;
                const int ry = int(y) - 16;
                const bool on = (kind == 0 && dx < 2) || (kind == 1 && dy < 2) || (kind == 2 && dy > 8)
                    || (kind == 3 && std::abs(int(x * 33) - int(y * 21)) < 50)
                    || (kind == 4 && std::abs(rx * rx + ry * ry - 81) < 30) || (kind == 5 && dx > 4);
                if (on)
                    setBit(page.pixels, rowBytes, left + x, top + y);
            }
        }
    };
    // Letters of varying width, words of varying length, a baseline that wanders a pixel: no byte
    // pattern repeats for Deflate or LZW to find.
    for (uint32_t line = 60; line + 40 < page.height - 60; line += 50 + nextNoise(noise) % 5) {
        // Letter cells step 24 to 30 pixels, wider than the 21-pixel cell, so neighbouring letters
        // never overlap. The bound keeps every cell inside the 80-pixel margin.
        for (uint32_t left = 80; left + 22 < page.width - 80; left += 24 + nextNoise(noise) % 7) {
            if (nextNoise(noise) % 6 == 0)
                continue; // a space between words
            // One noise value picks the baseline shift from its low bit and two stroke kinds.
            // Letter 25, for example, gives top + 1 with kinds 25 / 2 % 6 = 0 and 25 / 12 % 6 = 2,
            // a left bar and a bottom bar forming an L.
            const uint32_t letter = nextNoise(noise);
            const uint32_t top = line + letter % 2;
            stroke(left, top, letter / 2 % 6);
            stroke(left, top, letter / 12 % 6);
        }
    }
    return page;
}

// Smooth shading with a little noise in 8-bit RGB, like a photograph: the predictor pays. 2.4 MB: more
// than one strip.
TestPage photoPage()
{
    TestPage page { 1000, 800, 8, 3, PHOTOMETRIC_RGB, 0, {} };
    uint32_t noise = 99;
    for (uint32_t y = 0; y < page.height; ++y) {
        for (uint32_t x = 0; x < page.width; ++x) {
            for (uint32_t s = 0; s < 3; ++s) {
                // Shade stays between about 60 and 240, and the noise adds -1, 0 or +1, so samples
                // never wrap and horizontal differences stay small.
                const double shade = 120 + 60 * std::sin(x / 50.0 + s) * std::cos(y / 40.0) + (x + y) / 30.0;
                page.pixels.push_back(uint8_t(int(shade) + int(nextNoise(noise) % 3) - 1));
            }
        }
    }
    return page;
}

// A palette chart: bars of flat colours and a dithered area of four scattered colour indexes, where
// differences of neighbouring indexes only add symbols: no predictor.
TestPage paletteChart()
{
    TestPage page { 600, 400, 8, 1, PHOTOMETRIC_PALETTE, 0, {} };
    const uint8_t dither[] = { 3, 77, 150, 240 };
    uint32_t noise = 5;
    for (uint32_t y = 0; y < page.height; ++y) {
        for (uint32_t x = 0; x < page.width; ++x) {
            uint8_t index = 0;
            // Rows 200 onward get a random one of four far-apart indexes. Above them, bar k covers
            // x from 60k to 60k + 39, has index 20 + 23k and rises from row 200 - (k + 1) * 18.
            // For instance, x = 130 is bar 2, index 66, drawn below row 146.
            if (y >= 200)
                index = dither[nextNoise(noise) % 4];
            else if (x % 60 < 40 && y > 200 - (x / 60 + 1) * 18)
                index = uint8_t(20 + x / 60 * 23);
            page.pixels.push_back(index);
        }
    }
    return page;
}

// The photo cut into 128-pixel tiles: 1000 and 800 are not multiples of 128, so the 8 tiles across
// and 7 down end in partial tiles.
TestPage tiledPhoto()
{
    TestPage page = photoPage();
    page.tileSize = 128;
    return page;
}

// Writes one directory with uncompressed data. A palette page gets a colormap whose 8-bit ramps
// are scaled to 16 bits by 257, so 255 becomes 65535.
bool writePage(TIFF* tif, const TestPage& page)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (page.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> red(256), green(256), blue(256);
        for (uint32_t i = 0; i < 256; ++i) {
            red[i] = uint16_t(i * 257);
            green[i] = uint16_t((255 - i) * 257);
            blue[i] = uint16_t((i * 7 % 256) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Bits per row rounded up to whole bytes: 200 for the 1600-pixel bilevel page, 3000 for the
    // photo.
    const uint64_t rowBytes = (uint64_t(page.width) * page.samples * page.bits + 7) / 8;
    if (page.tileSize == 0) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.height);
        if (TIFFWriteEncodedStrip(
                tif, 0, const_cast<uint8_t*>(page.pixels.data()), tmsize_t(page.pixels.size()))
            < 0)
            return false;
        return TIFFWriteDirectory(tif) == 1;
    }
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, page.tileSize);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, page.tileSize);
    // Bytes per tile row from whole-byte samples, 128 * 3 = 384 for the tiled photo.
    const uint64_t tileRowBytes = uint64_t(page.tileSize) * page.samples * page.bits / 8;
    std::vector<uint8_t> tile(tileRowBytes * page.tileSize);
    for (uint32_t top = 0; top < page.height; top += page.tileSize) {
        for (uint32_t left = 0; left < page.width; left += page.tileSize) {
            // Zeroing pads the part of an edge tile that lies outside the image.
            std::fill(tile.begin(), tile.end(), 0);
            // In the last column of tiles only the rest of the row is copied: at left = 896 that
            // is 3000 - 2688 = 312 of the 384 bytes.
            const uint64_t copied = std::min(tileRowBytes, rowBytes - left * page.samples);
            for (uint32_t row = 0; row < page.tileSize && top + row < page.height; ++row)
                std::copy_n(page.pixels.begin() + (top + row) * rowBytes + left * page.samples, copied,
                    tile.begin() + row * tileRowBytes);
            if (TIFFWriteTile(tif, tile.data(), left, top, 0, 0) < 0)
                return false;
        }
    }
    return TIFFWriteDirectory(tif) == 1;
}

// All pages go into one file as successive directories. Writing stops at the first failure, but
// the file is still closed.
bool writePages(const std::string& path, const std::vector<TestPage>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const TestPage& page : pages)
        ok = ok && writePage(tif, page);
    TIFFClose(tif);
    return ok;
}

std::string scratchFolder()
{
    char pattern[] = "/tmp/nconvert-smallest-XXXXXX";
    return mkdtemp(pattern);
}

// A page counts as predicted when tiffinfo's Predictor value names horizontal differencing.
bool predicted(const TiffinfoPage& page)
{
    return firstValue(page, "Predictor").find("horizontal") != std::string::npos;
}

// The line the converter prints for method 9, or "" when there is none.
std::string encodingsLine(const std::string& output)
{
    const size_t start = output.find("encodings:");
    if (start == std::string::npos)
        return "";
    // Takes the text from "encodings:" up to the newline. With no newline after it, npos - start
    // takes the rest of the output.
    return output.substr(start, output.find('\n', start) - start);
}

// Each test gets a fresh three-page input in its own folder: text, photo and chart, each suited to
// a different encoding.
class SmallestLossless : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = scratchFolder();
        m_input = m_folder + "/in.tif";
        m_output = m_folder + "/out.tif";
        ASSERT_TRUE(writePages(m_input, { textPage(), photoPage(), paletteChart() }));
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
    std::string m_input;
    std::string m_output;
};

TEST_F(SmallestLossless, EachPageGetsItsOwnEncodingAndKeepsEveryPixel)
{
    const ProcessResult result = runConverter(kSmallest, m_output, m_input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto pages = tiffinfoPages(m_output);
    ASSERT_EQ(pages.size(), 3U);

    // The bilevel page must come out as G4. The other two may use either byte codec, but only the
    // photo with the predictor.
    EXPECT_EQ(firstValue(pages[0], "Compression Scheme"), "CCITT Group 4");
    const std::string photo = firstValue(pages[1], "Compression Scheme");
    EXPECT_TRUE(photo == "LZW" || photo == "AdobeDeflate") << photo;
    EXPECT_TRUE(predicted(pages[1]));
    const std::string chart = firstValue(pages[2], "Compression Scheme");
    EXPECT_TRUE(chart == "LZW" || chart == "AdobeDeflate") << chart;
    EXPECT_FALSE(predicted(pages[2]));
    // The chart must stay palette colour rather than be expanded to RGB.
    EXPECT_EQ(firstValue(pages[2], "Photometric Interpretation"), "palette color (RGB from colormap)");

    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(imageMagickDifference(m_input, m_output, page), "0") << "page " << page;
}

TEST_F(SmallestLossless, PrintsTheEncodingOfEveryPage)
{
    const ProcessResult result = runConverter(kSmallest, m_output, m_input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto pages = tiffinfoPages(m_output);
    ASSERT_EQ(pages.size(), 3U);
    const auto name = [&](size_t page) {
        const std::string scheme = firstValue(pages[page], "Compression Scheme");
        // Maps tiffinfo's scheme names to the converter's short names, so the printed line can be
        // rebuilt from what was written: AdobeDeflate with predictor becomes Deflate+predictor.
        const std::string codec = scheme == "AdobeDeflate" ? "Deflate"
            : scheme == "CCITT Group 4"                    ? "G4"
                                                           : scheme;
        return codec + (predicted(pages[page]) ? "+predictor" : "");
    };
    EXPECT_EQ(encodingsLine(result.output), "encodings: " + name(0) + ", " + name(1) + ", " + name(2));
    EXPECT_EQ(name(0), "G4");
}

TEST_F(SmallestLossless, NoOtherMethodPrintsEncodings)
{
    for (const int method : { 2, 3, 4 }) {
        const ProcessResult result = runConverter(method, m_output, m_input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(encodingsLine(result.output), "") << "method " << method;
        // Removing the output before the next method's run means each run writes a new file.
        fs::remove(m_output);
    }
}

TEST_F(SmallestLossless, IsNeverLargerThanAnyOneLosslessMethodOnThesePages)
{
    const ProcessResult result = runConverter(kSmallest, m_output, m_input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto smallest = fs::file_size(m_output);
    for (const int method : { 1, 2, 3, 4 }) {
        const std::string other = m_folder + "/m" + std::to_string(method) + ".tif";
        ASSERT_EQ(runConverter(method, other, m_input).exitCode, 0);
        // Strictly smaller than every single method, which is stronger than the test's name
        // claims.
        EXPECT_LT(smallest, fs::file_size(other)) << "method " << method;
    }
}

// The debugging measure encodes every page with every candidate and says which was truly smallest:
// on these clear-cut pages the estimate's choice.
TEST_F(SmallestLossless, TrialOfAllCandidatesAgreesWithTheChoice)
{
    // The variable is set only around this one run and removed straight after, before any
    // assertion can end the test.
    ASSERT_EQ(setenv("NCONVERT_TRIAL_ALL", "1", 1), 0);
    const ProcessResult result = runConverter(kSmallest, m_output, m_input);
    unsetenv("NCONVERT_TRIAL_ALL");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    size_t lines = 0;
    for (size_t at = result.output.find("trial: page "); at != std::string::npos;
         at = result.output.find("trial: page ", at + 1)) {
        const std::string line = result.output.substr(at, result.output.find('\n', at) - at);
        // Each trial line is parsed as holding "chose X," and "smallest X". The chosen name runs
        // to the next comma and must reappear right after "smallest ".
        const size_t chose = line.find("chose ") + 6;
        const size_t smallest = line.find("smallest ") + 9;
        const std::string chosen = line.substr(chose, line.find(',', chose) - chose);
        EXPECT_EQ(chosen, line.substr(smallest, chosen.size())) << line;
        ++lines;
    }
    // Exactly one trial line for each of the three pages.
    EXPECT_EQ(lines, 3U) << result.output;
}

TEST(SmallestLosslessTiles, TiledPageKeepsItsTilesAndPixels)
{
    const std::string folder = scratchFolder();
    const std::string input = folder + "/in.tif";
    const std::string output = folder + "/out.tif";
    ASSERT_TRUE(writePages(input, { tiledPhoto() }));
    const ProcessResult result = runConverter(kSmallest, output, input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto pages = tiffinfoPages(output);
    ASSERT_EQ(pages.size(), 1U);
    // tiffinfo prints tile width and length on one line, so the first value of "Tile Width"
    // carries both.
    EXPECT_EQ(firstValue(pages[0], "Tile Width"), "128 Tile Length: 128");
    EXPECT_TRUE(predicted(pages[0]));
    EXPECT_EQ(imageMagickDifference(input, output, 0), "0");
    EXPECT_NE(encodingsLine(result.output).find("+predictor"), std::string::npos) << result.output;
    fs::remove_all(folder);
}

// Separate planes stay separate, tiles stay tiles, except on black-and-white pages, where CCITT G4 is a
// candidate and the page is written in strips.
TEST(SmallestLosslessTiles, PlanesAndTilesStayWhereOnlyTheByteCodecsCompete)
{
    // tilesKept is false for the planar strip case as well: its input has no tiles, so the output
    // must show none either.
    struct Case {
        const char* name;
        uint16_t bits;
        uint16_t samples;
        uint16_t photometric;
        uint32_t tile;
        uint16_t planar;
        bool tilesKept;
    };
    const Case cases[] = {
        { "rgb16 planar tiles", 16, 3, PHOTOMETRIC_RGB, 64, PLANARCONFIG_SEPARATE, true },
        { "rgb8 planar strips", 8, 3, PHOTOMETRIC_RGB, 0, PLANARCONFIG_SEPARATE, false },
        { "bilevel tiles", 1, 1, PHOTOMETRIC_MINISWHITE, 32, PLANARCONFIG_CONTIG, false },
    };
    const std::string folder = scratchFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureRecipe recipe;
        recipe.bitsPerSample = c.bits;
        recipe.samplesPerPixel = c.samples;
        recipe.photometric = c.photometric;
        recipe.tileWidth = c.tile;
        recipe.tileHeight = c.tile;
        recipe.planarConfig = c.planar;
        recipe.compression = COMPRESSION_LZW;
        recipe.descriptiveTags = false;
        const std::string input = folder + "/in.tif";
        const std::string output = folder + "/out.tif";
        ASSERT_TRUE(writeFixture(input, recipe));
        const ProcessResult result = runConverter(kSmallest, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const TiffinfoPage in = tiffinfoPages(input).at(0);
        const TiffinfoPage out = tiffinfoPages(output).at(0);
        // Where tiles are not expected, the output must have no Tile Width line at all.
        EXPECT_EQ(firstValue(out, "Tile Width"), c.tilesKept ? firstValue(in, "Tile Width") : "");
        EXPECT_EQ(firstValue(out, "Planar Configuration"), firstValue(in, "Planar Configuration"));
        EXPECT_EQ(imageMagickDifference(input, output, 0), "0");
        // The encodings line is printed in every case, tiled or planar.
        EXPECT_NE(encodingsLine(result.output), "");
        fs::remove(output);
    }
    fs::remove_all(folder);
}

} // namespace

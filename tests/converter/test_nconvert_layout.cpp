// The output mirrors the input's layout under the lossless byte codecs (methods 0-4): tiles stay tiles
// of the same size, separate planes stay separate; LZW+predictor and Deflate take the predictor per
// page where it makes the page smaller. CCITT and JPEG write strips as before. Tags are read by
// tiffinfo, pixels compared by ImageMagick.
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

// stripMethods are run after methods 0-4 for this case. They are checked to write strips with
// Rows/Strip, whatever the input's layout.
struct LayoutCase {
    const char* name;
    FixtureRecipe recipe;
    std::vector<int> stripMethods; // methods that write strips whatever the input's layout
};

// A tileWidth of 0 makes a striped input, as the check on Tile Width in the test shows. Every
// fixture is written LZW-compressed and without descriptive tags.
FixtureRecipe layout(uint16_t bits, uint16_t samples, uint16_t photometric, uint32_t tileWidth,
    uint32_t tileHeight, uint16_t planar = PLANARCONFIG_CONTIG)
{
    FixtureRecipe r;
    r.bitsPerSample = bits;
    r.samplesPerPixel = samples;
    r.photometric = photometric;
    r.tileWidth = tileWidth;
    r.tileHeight = tileHeight;
    r.planarConfig = planar;
    r.compression = COMPRESSION_LZW;
    r.descriptiveTags = false;
    return r;
}

// 203 x 157 pixels: the right and bottom tiles are partly outside the image.
std::vector<LayoutCase> layoutCases()
{
    // The bilevel case adds methods 5-7 and the 8-bit RGB and CMYK cases add method 8. The 4-bit
    // grey and the 16-bit planar cases add none, so they are run with methods 0-4 only.
    return {
        { "rgb8_tiles_64x32", layout(8, 3, PHOTOMETRIC_RGB, 64, 32), { 8 } },
        { "bilevel_tiles_32x32", layout(1, 1, PHOTOMETRIC_MINISWHITE, 32, 32), { 5, 6, 7 } },
        { "grey4_tiles_48x16", layout(4, 1, PHOTOMETRIC_MINISBLACK, 48, 16), {} },
        { "cmyk8_tiles_256x256", layout(8, 4, PHOTOMETRIC_SEPARATED, 256, 256), { 8 } },
        { "rgb16_planar_tiles_64x48", layout(16, 3, PHOTOMETRIC_RGB, 64, 48, PLANARCONFIG_SEPARATE), {} },
        { "rgb8_planar_strips", layout(8, 3, PHOTOMETRIC_RGB, 0, 0, PLANARCONFIG_SEPARATE), { 8 } },
    };
}

// The cases are built once, in a function-local static. The same vector then serves the
// instantiation's range, the test names and the test bodies, and GetParam's index always points
// into it.
const std::vector<LayoutCase>& allLayoutCases()
{
    static const std::vector<LayoutCase> cases = layoutCases();
    return cases;
}

// The parameter is an index into allLayoutCases. Test names come from the case's name, through the
// lambda given at instantiation.
class LayoutKept : public testing::TestWithParam<size_t> { };

TEST_P(LayoutKept, TilesAndPlanesStayUnderTheLosslessByteCodecs)
{
    const LayoutCase& c = allLayoutCases()[GetParam()];
    char pattern[] = "/tmp/nconvert-layout-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string input = folder + "/in.tif";
    std::string error;
    ASSERT_TRUE(writeFixture(input, c.recipe, &error)) << error;
    // The input is checked before any conversion. tiffinfo shows a Tile Width value only for a
    // tiled fixture. For rgb8_planar_strips both sides are therefore empty, and the comparison in
    // the loop checks that the output has no tiles either.
    const TiffinfoPage in = tiffinfoPages(input).at(0);
    const std::string tileWidth = firstValue(in, "Tile Width");
    ASSERT_EQ(tileWidth.empty(), c.recipe.tileWidth == 0) << tileWidth;

    // Methods 0-4 are always tried, followed by the case's strip methods.
    std::vector<int> methods = { 0, 1, 2, 3, 4 };
    methods.insert(methods.end(), c.stripMethods.begin(), c.stripMethods.end());
    for (int method : methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        // Every method writes the same path. The file is removed after each method, so no method's
        // result is read by the next.
        const std::string output = folder + "/out.tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const TiffinfoPage out = tiffinfoPages(output).at(0);
        // Methods 0-4 must keep the tiling, the tile size and the planar configuration, and must
        // keep every pixel.
        if (method <= 4) {
            // "Tile Width: 64 Tile Length: 32" is one tiffinfo line: its value holds both sizes.
            EXPECT_EQ(firstValue(out, "Tile Width"), tileWidth);
            EXPECT_EQ(firstValue(out, "Planar Configuration"), firstValue(in, "Planar Configuration"));
            EXPECT_EQ(imageMagickDifference(input, output, 0), "0");
        } else {
            // Any other method must have no tile tags and must have Rows/Strip.
            EXPECT_EQ(firstValue(out, "Tile Width"), "");
            EXPECT_NE(firstValue(out, "Rows/Strip"), "");
            // Method 8's pixels are not compared. Methods 5-7 must still match exactly.
            if (method != 8) {
                EXPECT_EQ(imageMagickDifference(input, output, 0), "0");
            }
        }
        fs::remove(output);
    }
    fs::remove_all(folder);
}

// testing::Range stops before its end, so there is one instance for each index from 0 to size − 1,
// which is six here.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutKept, testing::Range<size_t>(0, allLayoutCases().size()),
    [](const testing::TestParamInfo<size_t>& info) {
        return std::string(allLayoutCases()[info.param].name);
    });

// sample gets the pixel's x and y, the sample index and that pixel's noise value. predicted is
// whether the output page is expected to carry the horizontal predictor.
struct PredictorPage {
    uint32_t width;
    uint32_t height;
    uint16_t samples;
    uint8_t (*sample)(uint32_t x, uint32_t y, uint16_t s, uint32_t noise);
    bool predicted;
};

// Smooth CMYK, where differencing pays; two-level grey noise, where it costs; a white margin taller
// than the trial above a gradient, where the trial cannot tell and the predictor is kept.
const PredictorPage kPredictorPages[] = {
    { 256, 96, 4, [](uint32_t x, uint32_t y, uint16_t s, uint32_t) { return uint8_t(x / 2 + y + s * 30); },
        true },
    { 256, 96, 1,
        [](uint32_t, uint32_t, uint16_t, uint32_t noise) { return uint8_t((noise >> 16) & 1 ? 255 : 0); },
        false },
    { 4096, 160, 1,
        [](uint32_t x, uint32_t y, uint16_t, uint32_t) {
            // Rows 0-79 are all 255. Below them the value climbs with x and y: at x=34, y=100 it
            // is 34/17 + 100 = 102.
            return y < 80 ? uint8_t(255) : uint8_t(x / 17 + y);
        },
        true },
};

bool writePredictorPages(const std::string& path)
{
    // Writes the three pages into one file, each as a single uncompressed-by-choice strip of
    // 8-bit, contiguous samples.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const PredictorPage& page : kPredictorPages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC, page.samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_MINISBLACK);
        // One strip covers the whole page, so strip 0 holds all of its pixels.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.height);
        std::vector<uint8_t> pixels;
        // The noise seed is reset for each page. It advances once per pixel and wraps modulo 2^32
        // as a uint32_t, so every sample of one pixel sees the same value.
        uint32_t noise = 12345;
        for (uint32_t y = 0; y < page.height; ++y) {
            for (uint32_t x = 0; x < page.width; ++x) {
                noise = noise * 1103515245 + 12345;
                for (uint16_t s = 0; s < page.samples; ++s)
                    pixels.push_back(page.sample(x, y, s, noise));
            }
        }
        // After the first failure, && skips the later pages' strip and directory writes, but the
        // file is still closed and false is returned.
        ok = ok && TIFFWriteEncodedStrip(tif, 0, pixels.data(), tmsize_t(pixels.size())) >= 0
            && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

TEST(PredictorPerPage, ChosenWhereItMakesThePageSmaller)
{
    char pattern[] = "/tmp/nconvert-layout-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string input = folder + "/in.tif";
    ASSERT_TRUE(writePredictorPages(input));
    // Methods 3 and 4 are the two codecs that choose a predictor.
    for (int method : { 3, 4 }) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string output = folder + "/out.tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto pages = tiffinfoPages(output);
        // One output page for each input page, in the same order as kPredictorPages.
        ASSERT_EQ(pages.size(), std::size(kPredictorPages));
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            // A page counts as predicted when tiffinfo's Predictor value mentions "horizontal". If
            // there is no Predictor tag, the value is empty and the page counts as not predicted.
            EXPECT_EQ(firstValue(pages[page], "Predictor").find("horizontal") != std::string::npos,
                kPredictorPages[page].predicted);
            // Whatever the predictor choice, the pixels must stay exact.
            EXPECT_EQ(imageMagickDifference(input, output, int(page)), "0");
        }
        fs::remove(output);
    }
    fs::remove_all(folder);
}

} // namespace

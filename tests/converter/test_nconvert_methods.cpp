// Every generated input layout x every compression number: the output exists exactly when the method
// applies, carries the right codec tags and the input's tags and pages, and (for the lossless
// methods) decodes to the input's pixels as seen by independent decoders.
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <tiff.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

// ImageMagick and libvips cannot read subsampled YCbCr; libtiff's tiff2rgba turns input and output into
// RGB that ImageMagick then compares.
enum class PixelOracle { ImageMagick, Vips, Tiff2RgbaThenImageMagick };

// One input layout plus what the test accepts for it: which methods apply, the tolerated
// predictor, the pixel comparer, and any expected change of photometric.
struct FixtureCase {
    const char* name;
    FixtureRecipe recipe;
    // Only bilevel cases accept methods 5 to 7. For every other layout the test expects those
    // methods to be refused.
    bool bilevel = false;
    // Only jpegable cases accept method 8.
    bool jpegable = false; // 8-bit RGB, RGBA or CMYK
    PixelOracle oracle = PixelOracle::ImageMagick;
    // The predictor accepted besides none for methods 3 and 4, and for method 9 when it picks LZW
    // or AdobeDeflate.
    uint16_t naturalPredictor = PREDICTOR_HORIZONTAL;
    // tiffinfo's wording, such as "RGB color", compared with the output's Photometric
    // Interpretation.
    const char* outputPhotometric = nullptr; // when the output's differs from the input's
};

// Sets four fields. The rest of FixtureRecipe keeps its defaults until a case overrides pages,
// tiles, height and so on.
FixtureRecipe recipe(
    uint16_t bits, uint16_t samples, uint16_t photometric, uint16_t compression = COMPRESSION_NONE)
{
    FixtureRecipe r;
    r.bitsPerSample = bits;
    r.samplesPerPixel = samples;
    r.photometric = photometric;
    r.compression = compression;
    return r;
}

// A case's position becomes the first test parameter, but test names come from `name` (see
// caseName), so inserting a case shifts indices without renaming other tests.
std::vector<FixtureCase> fixtureCases()
{
    std::vector<FixtureCase> cases;
    {
        // Three pages, so the per-page loop compares every page's codec tags, kept tags and
        // pixels.
        FixtureCase c { "bilevel_multipage_packbits",
            recipe(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS) };
        c.recipe.pages = 3;
        c.bilevel = true;
        c.naturalPredictor = PREDICTOR_NONE;
        cases.push_back(c);
    }
    {
        FixtureCase c { "bilevel_g4_minisblack",
            recipe(1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4) };
        // A single strip covering the whole height.
        c.recipe.rowsPerStrip = c.recipe.height;
        c.bilevel = true;
        c.naturalPredictor = PREDICTOR_NONE;
        cases.push_back(c);
    }
    {
        FixtureCase c { "grey8_lzw_predictor", recipe(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW) };
        c.recipe.predictor = PREDICTOR_HORIZONTAL;
        cases.push_back(c);
    }
    {
        FixtureCase c { "grey4_miniswhite", recipe(4, 1, PHOTOMETRIC_MINISWHITE) };
        c.naturalPredictor = PREDICTOR_NONE;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb8", recipe(8, 3, PHOTOMETRIC_RGB) };
        c.jpegable = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgba8_deflate", recipe(8, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE) };
        c.recipe.extraSamples = { EXTRASAMPLE_UNASSALPHA };
        c.jpegable = false; // refused: ImageMagick would read its JPEG colours premultiplied
        cases.push_back(c);
    }
    {
        FixtureCase c { "cmyk8", recipe(8, 4, PHOTOMETRIC_SEPARATED) };
        c.jpegable = true;
        cases.push_back(c);
    }
    // Builds two cases, one RGB and one CMYK, differing only in samples and photometric.
    for (const uint16_t samples : { uint16_t(3), uint16_t(4) }) {
        // Tall enough for several JPEG strips: the later ones use the page's Huffman tables.
        FixtureCase c { samples == 3 ? "rgb8_tall" : "cmyk8_tall",
            recipe(8, samples, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED) };
        // 700 rows instead of the default height.
        c.recipe.height = 700;
        c.jpegable = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "grey16", recipe(16, 1, PHOTOMETRIC_MINISBLACK) };
        // vipsSamplesEqual compares the raw files here, not ImageMagick's difference.
        c.oracle = PixelOracle::Vips;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb16_planar_tiled", recipe(16, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE) };
        c.recipe.planarConfig = PLANARCONFIG_SEPARATE;
        c.recipe.tileWidth = 64;
        c.recipe.tileHeight
            = 48; // libvips cannot read tiled separate planes; ImageMagick (Q16) is exact here
        cases.push_back(c);
    }
    {
        FixtureCase c { "float32_grey", recipe(32, 1, PHOTOMETRIC_MINISBLACK) };
        // Floating-point samples, whose accepted predictor is the floating-point one.
        c.recipe.sampleFormat = SAMPLEFORMAT_IEEEFP;
        c.oracle = PixelOracle::Vips;
        c.naturalPredictor = PREDICTOR_FLOATINGPOINT;
        cases.push_back(c);
    }
    {
        FixtureCase c { "palette8_bigtiff", recipe(8, 1, PHOTOMETRIC_PALETTE) };
        // BigTIFF input; page count and kept tags are still compared through tiffinfo.
        c.recipe.bigTiff = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "ycbcr_subsampled_raw", recipe(8, 3, PHOTOMETRIC_YCBCR) };
        // A size other than the default, with the subsampled blocks of checkPixels read through
        // tiff2rgba.
        c.recipe.width = 202;
        c.recipe.height = 156;
        c.recipe.ycbcrSubsampled = true;
        c.oracle = PixelOracle::Tiff2RgbaThenImageMagick;
        c.jpegable = true;
        c.naturalPredictor = PREDICTOR_NONE; // the blocks are kept as stored
        cases.push_back(c);
    }
    for (const uint16_t compression : { uint16_t(COMPRESSION_NONE), uint16_t(COMPRESSION_LZW) }) {
        // Not subsampled: converted as samples, with the predictor; libtiff must not take it for 2x2.
        FixtureCase c { compression == COMPRESSION_NONE ? "ycbcr_1x1_raw" : "ycbcr_1x1_lzw",
            recipe(8, 3, PHOTOMETRIC_YCBCR, compression) };
        // Marks the samples as not subsampled.
        c.recipe.ycbcrFullResolution = true;
        c.oracle = PixelOracle::Tiff2RgbaThenImageMagick;
        c.jpegable = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "palette4_packbits", recipe(4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS) };
        c.naturalPredictor = PREDICTOR_NONE;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb8_tiled_lzw", recipe(8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW) };
        c.recipe.tileWidth = 32;
        c.recipe.tileHeight = 32;
        c.jpegable = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb8_planar_lzw", recipe(8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW) };
        c.recipe.planarConfig = PLANARCONFIG_SEPARATE;
        c.recipe.pages = 2;
        c.jpegable = true;
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb8_jpeg_ycbcr", recipe(8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG) };
        c.jpegable = true;
        // JPEG-compressed YCbCr input is expected to come out as RGB for every method, not only
        // method 8.
        c.outputPhotometric = "RGB color";
        cases.push_back(c);
    }
    {
        FixtureCase c { "rgb8_tiled_jpeg_ycbcr", recipe(8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG) };
        c.recipe.tileWidth = 64;
        c.recipe.tileHeight = 32;
        c.jpegable = true;
        c.outputPhotometric = "RGB color";
        cases.push_back(c);
    }
    {
        FixtureCase c { "grey8_zstd", recipe(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ZSTD) };
        cases.push_back(c);
    }
    return cases;
}

const std::vector<FixtureCase>& allCases()
{
    // Built once on first use. INSTANTIATE_TEST_SUITE_P calls allCases().size() during static
    // initialisation, so a function-local static avoids depending on the order in which
    // namespace-scope globals are initialised.
    static const std::vector<FixtureCase> cases = fixtureCases();
    return cases;
}

// Indexed by methods 0 to 8. Methods 2 and 3 both give LZW and methods 5 and 6 both give Group 3;
// checkCodecTags tells those pairs apart by predictor and by the "2-d" option. Method 9 returns
// before this is called.
const char* expectedCompression(int method)
{
    static const char* names[] = { "None", "PackBits", "LZW", "LZW", "AdobeDeflate", "CCITT Group 3",
        "CCITT Group 3", "CCITT Group 4", "JPEG" };
    return names[method];
}

// Matches tiffinfo's Predictor text by substring. Anything else, including an empty value for a
// page without the tag, counts as PREDICTOR_NONE.
uint16_t predictorOf(const TiffinfoPage& page)
{
    const std::string text = firstValue(page, "Predictor");
    if (text.find("horizontal") != std::string::npos)
        return PREDICTOR_HORIZONTAL;
    if (text.find("floating") != std::string::npos)
        return PREDICTOR_FLOATINGPOINT;
    return PREDICTOR_NONE;
}

// Tags that must come through unchanged, as tiffinfo names them.
const std::vector<std::string> kKeptTags = { "Image Width", "Bits/Sample", "Samples/Pixel", "Sample Format",
    "Extra Samples", "Resolution", "Orientation", "Page Name", "Page Number", "Document Name",
    "Image Description", "Make", "Model", "DateTime", "Artist", "Host Computer", "Copyright", "ICC Profile",
    "XMLPacket (XMP Metadata)", "RichTIFFIPTC Data", "Color Map", "Ink Set", "SubFile Type", "Tag 33550",
    "Tag 34735", "Tag 34737" };

// The parameter is an index into allCases() and a method number. SetUpTestSuite writes every input
// once into one shared folder, and TearDownTestSuite removes it, so each test only reads its
// input.
class ConverterMethods : public testing::TestWithParam<std::tuple<size_t, int>> {
public:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/nconvert-methods-XXXXXX";
        s_folder = mkdtemp(pattern);
        for (const FixtureCase& c : allCases()) {
            std::string error;
            // A failed fixture stops the loop, so later layouts have no input file.
            ASSERT_TRUE(writeFixture(inputPath(c), c.recipe, &error)) << error;
        }
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }

protected:
    static std::string inputPath(const FixtureCase& c) { return s_folder + "/" + c.name + ".tif"; }

    // Method 9: one of the lossless encodings that apply to the page, the predictor only where it has one.
    void checkSmallestCodecTags(const TiffinfoPage& page, const FixtureCase& c)
    {
        // Method 9 may pick any of three byte codecs per page, so the check accepts a set rather
        // than one name.
        const std::string compression = firstValue(page, "Compression Scheme");
        const bool byteCodec
            = compression == "PackBits" || compression == "LZW" || compression == "AdobeDeflate";
        // Group 4 is accepted only for bilevel layouts, the one case where CCITT applies.
        EXPECT_TRUE(byteCodec || (c.bilevel && compression == "CCITT Group 4")) << compression;
        const uint16_t predictor = predictorOf(page);
        // A predictor is allowed only with LZW or AdobeDeflate, and then only none or the layout's
        // natural one. For PackBits or Group 4 it must be none.
        if (compression == "LZW" || compression == "AdobeDeflate")
            EXPECT_TRUE(predictor == PREDICTOR_NONE || predictor == c.naturalPredictor) << predictor;
        else
            EXPECT_EQ(predictor, PREDICTOR_NONE);
    }

    void checkCodecTags(const TiffinfoPage& page, const FixtureCase& c, int method)
    {
        // Method 9 has no fixed compression name, so it skips the exact-name check below.
        if (method == 9)
            return checkSmallestCodecTags(page, c);
        EXPECT_EQ(firstValue(page, "Compression Scheme"), expectedCompression(method));
        const uint16_t predictor = predictorOf(page);
        // Methods 3 and 4 may carry a predictor; method 2 is LZW that must have none.
        if (method == 3 || method == 4)
            EXPECT_TRUE(predictor == PREDICTOR_NONE || predictor == c.naturalPredictor) << predictor;
        else
            EXPECT_EQ(predictor, PREDICTOR_NONE);
        if (method == 5 || method == 6) {
            // Method 6 must report "2-d" in its Group 3 Options and method 5 must not.
            EXPECT_EQ(firstValue(page, "Group 3 Options").find("2-d") != std::string::npos, method == 6);
        }
    }

    void checkKeptTags(const TiffinfoPage& in, const TiffinfoPage& out, const FixtureCase& c, int method)
    {
        // Compared as tiffinfo text. A tag absent from both pages gives two empty values and
        // passes.
        for (const std::string& key : kKeptTags)
            EXPECT_EQ(firstValue(out, key), firstValue(in, key)) << key;
        EXPECT_NE(firstValue(in, "Tag 33550"), ""); // the fixture does carry GeoTIFF tags
        // Only 3-sample input turns into YCbCr under method 8. Four-sample CMYK keeps the input's
        // photometric unless outputPhotometric overrides it.
        const bool toYCbCr = method == 8 && c.recipe.samplesPerPixel == 3;
        const std::string photometric = toYCbCr ? "YCbCr"
            : c.outputPhotometric               ? c.outputPhotometric
                                                : firstValue(in, "Photometric Interpretation");
        EXPECT_EQ(firstValue(out, "Photometric Interpretation"), photometric);
        // Method 8 writes its own YCbCr subsampling, so only other methods must keep the input's.
        if (method != 8) {
            EXPECT_EQ(firstValue(out, "YCbCr Subsampling"), firstValue(in, "YCbCr Subsampling"));
        }
    }

    void checkPixels(
        const std::string& input, const std::string& output, const FixtureCase& c, int method, int page)
    {
        // By default the files are compared directly. For subsampled or full-resolution YCbCr,
        // both are first turned into uncompressed RGBA files in the shared folder, and each call
        // overwrites them.
        std::string reference = input;
        std::string result = output;
        if (c.oracle == PixelOracle::Tiff2RgbaThenImageMagick) {
            reference = s_folder + "/rgba-" + c.name + ".tif";
            result = s_folder + "/rgba-out-" + c.name + ".tif";
            ASSERT_EQ(runProcess({ "tiff2rgba", "-c", "none", input, reference }).exitCode, 0);
            ASSERT_EQ(runProcess({ "tiff2rgba", "-c", "none", output, result }).exitCode, 0);
        }
        // Method 8 is lossy, so only a PSNR above 15 is required. The Vips branch compares the
        // original files, while ImageMagick compares the tiff2rgba versions when they exist.
        if (method == 8)
            EXPECT_GT(imageMagickPsnr(reference, result, page), 15.0) << "page " << page;
        else if (c.oracle == PixelOracle::Vips)
            EXPECT_TRUE(vipsSamplesEqual(input, output, page, s_folder)) << "page " << page;
        else
            EXPECT_EQ(imageMagickDifference(reference, result, page), "0") << "page " << page;
    }

    // Shared by all parameters, set once in SetUpTestSuite.
    static std::string s_folder;
};

std::string ConverterMethods::s_folder;

TEST_P(ConverterMethods, OutputExistsExactlyWhenMethodAppliesAndKeepsPixelsAndTags)
{
    const auto [caseIndex, method] = GetParam();
    const FixtureCase& c = allCases()[caseIndex];
    const std::string input = inputPath(c);
    const std::string output = s_folder + "/out-" + c.name + "-" + std::to_string(method) + ".tif";
    // The input's bytes are read before the run and compared after it, so the converter must leave
    // its input untouched.
    const auto inputBefore = readBytes(input);
    // Methods 5 to 7 apply only to bilevel cases, method 8 only to jpegable ones, and methods 0 to
    // 4 and 9 to every layout. For example, rgba8_deflate with method 8 must be refused.
    const bool applies = (method >= 5 && method <= 7) ? c.bilevel : method == 8 ? c.jpegable : true;

    const ProcessResult result = runConverter(method, output, input);
    EXPECT_EQ(readBytes(input), inputBefore);
    if (!applies) {
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(fs::exists(output));
        // A refusal must print exactly one line.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(fs::exists(output));

    const auto inPages = tiffinfoPages(input);
    const auto outPages = tiffinfoPages(output);
    // Page counts must match before pages are paired by index below.
    ASSERT_EQ(outPages.size(), inPages.size());
    for (size_t page = 0; page < outPages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        checkCodecTags(outPages[page], c, method);
        checkKeptTags(inPages[page], outPages[page], c, method);
        checkPixels(input, output, c, method, int(page));
    }
    fs::remove(output);
}

std::string caseName(const testing::TestParamInfo<std::tuple<size_t, int>>& info)
{
    // For example, "rgb8_tall_c8". Names follow the case's name rather than its index.
    return std::string(allCases()[std::get<0>(info.param)].name) + "_c"
        + std::to_string(std::get<1>(info.param));
}

// Range(0, 9) covers methods 0 to 8, leaving 9 to the suite below.
INSTANTIATE_TEST_SUITE_P(AllLayouts, ConverterMethods,
    testing::Combine(testing::Range<size_t>(0, allCases().size()), testing::Range(0, 9)), caseName);

// Method 9, the smallest lossless encoding per page, applies to every layout.
INSTANTIATE_TEST_SUITE_P(AllLayoutsSmallest, ConverterMethods,
    testing::Combine(testing::Range<size_t>(0, allCases().size()), testing::Values(9)), caseName);

} // namespace

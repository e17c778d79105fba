// The converter's own CCITT encoder against libtiff's: the same codes for the same bilevel strip, and
// libtiff's decoder gives back every pixel of ours; the row check passes exactly what libtiff decodes.
#include "LibtiffStrip.h"
#include "check/FaxRowCheck.h"
#include "codecs/FaxEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tiffio.h>
#include <vector>

using namespace nconvert;

namespace {

using Bytes = std::vector<uint8_t>;

struct Image {
    uint32_t width = 0;
    uint32_t rows = 0;
    Bytes bits; // rows padded to whole bytes with zero bits

    uint64_t rowBytes() const { return (width + 7) / 8; }
    void set(uint32_t x, uint32_t y) { bits[y * rowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8)); }
};

Image blank(uint32_t width, uint32_t rows)
{
    return { width, rows, Bytes(((width + 7) / 8) * rows, 0) };
}

struct Scheme {
    FaxScheme scheme;
    uint16_t compression;
    uint32_t options;
};

const Scheme kSchemes[] = {
    { FaxScheme::G3OneD, COMPRESSION_CCITTFAX3, 0 },
    { FaxScheme::G3TwoD, COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING },
    { FaxScheme::G4, COMPRESSION_CCITTFAX4, 0 },
};

// The fields of `image` as one strip coded with `scheme`.
nconvert_test::StripFields stripFields(const Image& image, const Scheme& scheme)
{
    return [&image, &scheme](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.rows);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rows);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, scheme.compression);
        if (scheme.compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, scheme.options);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0); // libtiff codes one row in four 1-D from 150 dpi
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    };
}

// The image as one strip through libtiff: encoded and read back raw, or `stream` written raw and
// decoded. Empty when libtiff fails.
Bytes viaLibtiff(bool encode, const Image& image, const Scheme& scheme, const Bytes& stream)
{
    const nconvert_test::StripFields fields = stripFields(image, scheme);
    return encode ? nconvert_test::libtiffEncodeStrip(fields, image.bits)
                  : nconvert_test::libtiffDecodeStrip(fields, stream, image.bits.size());
}

struct Case {
    std::string name;
    std::function<Image()> make;
};

Image noise(uint32_t width, uint32_t rows, uint32_t blackInThousand, uint32_t seed)
{
    Image image = blank(width, rows);
    std::mt19937 rng(seed);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (rng() % 1000 < blackInThousand)
                image.set(x, y);
    return image;
}

// Black bars that move sideways by `shift(row)` pixels from row to row.
Image bars(uint32_t width, uint32_t rows, const std::function<int(uint32_t)>& shift)
{
    Image image = blank(width, rows);
    int offset = 0;
    for (uint32_t y = 0; y < rows; ++y) {
        offset += shift(y);
        for (uint32_t x = 0; x < width; ++x)
            if (((int(x) + offset) % 40 + 40) % 40 < 13)
                image.set(x, y);
    }
    return image;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "white", [] { return blank(1728, 9); } },
        { "black", [] { return noise(1728, 9, 1000, 1); } },
        { "one_pixel_wide", [] { return noise(1, 40, 500, 2); } },
        { "noise_odd_width", [] { return noise(97, 30, 500, 3); } },
        { "sparse_dots", [] { return noise(2550, 20, 8, 4); } },
        { "noise_beyond_the_first_output_buffer", [] { return noise(1000, 100, 500, 6); } },
        { "checkerboard_of_two_pixel_squares",
            [] {
                // (Single-pixel squares overflow libtiff's G3 decoder's run buffer.)
                Image image = blank(64, 8);
                for (uint32_t y = 0; y < 8; ++y)
                    for (uint32_t x = 0; x < 64; ++x)
                        if ((x / 2 + y / 2) % 2)
                            image.set(x, y);
                return image;
            } },
        { "runs_past_every_make_up_code",
            [] {
                // Black runs of 1 to 5800 pixels on a white row of 6000: every make-up code and the
                // repeated 2560.
                Image image = blank(6000, 60);
                for (uint32_t y = 0; y < 60; ++y) {
                    const uint32_t length = 1 + y * y * 97 % 5800;
                    for (uint32_t x = 100; x < 100 + length && x < 6000; ++x)
                        image.set(x, y);
                }
                return image;
            } },
        { "bars_shifting_0_to_5", [] { return bars(800, 48, [](uint32_t y) { return int(y % 6); }); } },
        { "bars_shifting_back", [] { return bars(800, 48, [](uint32_t y) { return -int(y % 7); }); } },
        { "bars_and_noise",
            [] {
                Image image = bars(333, 40, [](uint32_t y) { return int(y % 3) - 1; });
                const Image dots = noise(333, 40, 30, 5);
                for (size_t i = 0; i < image.bits.size(); ++i)
                    image.bits[i] ^= dots.bits[i];
                return image;
            } },
    };
    return all;
}

TEST(FaxEncoder, WritesLibtiffsBytesAndLibtiffDecodesThem)
{
    for (const Case& c : cases()) {
        const Image image = c.make();
        for (const Scheme& scheme : kSchemes) {
            SCOPED_TRACE(c.name + " compression " + std::to_string(scheme.compression) + " options "
                + std::to_string(scheme.options));
            const Bytes ours = faxEncode(scheme.scheme, image.bits.data(), image.width, image.rows);
            const Bytes theirs = viaLibtiff(true, image, scheme, {});
            ASSERT_FALSE(theirs.empty());
            EXPECT_EQ(viaLibtiff(false, image, scheme, ours), image.bits);
            if (scheme.scheme == FaxScheme::G4) {
                EXPECT_EQ(ours, theirs);
            } else {
                // libtiff leaves the six closing end-of-line codes (72 or 78 bits) out of its strips.
                EXPECT_LE(ours.size(), theirs.size() + 10);
                EXPECT_GE(ours.size(), theirs.size() + 9);
                EXPECT_TRUE(std::equal(theirs.begin(), theirs.end() - 1, ours.begin()));
            }
        }
    }
}

// `stream` as the raw strip of a file that libtiff then decodes with a FaxRowCheck against `expected`.
bool rowCheckPasses(const Image& image, const Scheme& scheme, const Bytes& stream, const Bytes& expected)
{
    std::string folder = (std::filesystem::temp_directory_path() / "rowcheck-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return false;
    const std::string path = folder + "/strip.tif";
    bool same = false;
    if (TIFF* tif = TIFFOpen(path.c_str(), "w")) {
        stripFields(image, scheme)(tif);
        TIFFWriteRawStrip(tif, 0, const_cast<uint8_t*>(stream.data()), tmsize_t(stream.size()));
        TIFFClose(tif);
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        if ((tif = TIFFOpen(path.c_str(), "r"))) {
            Bytes output(image.bits.size(), 0xAA);
            {
                FaxRowCheck check(tif, expected.data(), output.data(), image.width, image.rows);
                TIFFReadEncodedStrip(tif, 0, output.data(), tmsize_t(output.size()));
                same = check.allSame();
            }
            EXPECT_EQ(output, Bytes(image.bits.size(), 0xAA)) << "the decoded strip is not written";
            TIFFClose(tif);
        }
    }
    std::filesystem::remove_all(folder);
    return same;
}

TEST(FaxRowCheck, PassesExactlyTheRowsLibtiffDecodes)
{
    const Image image = noise(203, 24, 300, 11); // a width with padding bits
    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(std::to_string(scheme.compression) + " options " + std::to_string(scheme.options));
        const Bytes stream = faxEncode(scheme.scheme, image.bits.data(), image.width, image.rows);
        EXPECT_TRUE(rowCheckPasses(image, scheme, stream, image.bits));

        Bytes padded = image.bits; // padding bits carry no pixel
        for (uint32_t y = 0; y < image.rows; ++y)
            padded[y * image.rowBytes() + image.rowBytes() - 1] |= 0x1F;
        EXPECT_TRUE(rowCheckPasses(image, scheme, stream, padded));

        // One pixel off anywhere: first, last of a row, last row.
        for (const auto& [x, y] : { std::pair<uint32_t, uint32_t> { 0, 0 }, { 202, 7 }, { 100, 23 } }) {
            Bytes changed = image.bits;
            changed[y * image.rowBytes() + x / 8] ^= uint8_t(0x80 >> (x % 8));
            EXPECT_FALSE(rowCheckPasses(image, scheme, stream, changed)) << x << "," << y;
        }
        // A stream with fewer rows than the strip declares.
        const Bytes shorter = faxEncode(scheme.scheme, image.bits.data(), image.width, image.rows - 3);
        EXPECT_FALSE(rowCheckPasses(image, scheme, shorter, image.bits));
    }
}

} // namespace

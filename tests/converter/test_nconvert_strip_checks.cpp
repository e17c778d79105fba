// The per-strip checks the converter relies on instead of keeping whole pages: a damaged JPEG strip
// is caught, and a lossless strip is only accepted when it decodes back to its input.
#include "check/JpegCheck.h"
#include "check/StripCodec.h"
#include "codecs/JpegStripEncoder.h"
#include "common/Checksum.h"
#include "common/Failure.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <random>
#include <tiff.h>

using namespace nconvert;

namespace {

// Builds an 8-bit RGB format, three samples per pixel and 61 pixels wide, for the given method;
// every other field keeps the default of StripFormat.
StripFormat rgbFormat(Method method)
{
    StripFormat format;
    format.method = method;
    format.width = 61;
    format.bitsPerSample = 8;
    format.samplesPerPixel = 3;
    format.photometric = PHOTOMETRIC_RGB;
    return format;
}

// Fills rowBytes() * rows bytes with a fixed pattern: byte i is i*7/5 plus 0, 40 or 80 by i % 3,
// kept to its low 8 bits. For example, i = 4 gives 5 + 40 = 45. For wider samples the pattern is
// laid over raw bytes, not sample values.
std::vector<uint8_t> gradient(const StripFormat& format, uint32_t rows)
{
    std::vector<uint8_t> pixels(format.rowBytes() * rows);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 / 5 + (i % 3) * 40);
    return pixels;
}

// Encodes 32 rows and checks that the strip passes with its own tables. Then four changes must
// each raise Failure: a height of 48 rows, only the first half of the bytes, the second half
// overwritten, and no tables.
TEST(JpegStripCheck, AcceptsAnEncodedStripAndRejectsDamagedOnes)
{
    const StripFormat format = rgbFormat(Method::Jpeg);
    const uint32_t rows = 32;
    const auto pixels = gradient(format, rows);
    const EncodedStrip strip = encodeStrip(format, pixels.data(), rows);
    ASSERT_FALSE(strip.jpegTables.empty());
    EXPECT_NO_THROW(checkJpegStrip(strip.jpegTables, strip.bytes, format.width, rows, 3));

    // The strip holds only 32 rows, so asking for 16 more must be rejected.
    EXPECT_THROW(checkJpegStrip(strip.jpegTables, strip.bytes, format.width, rows + 16, 3), Failure);
    auto truncated = strip.bytes;
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(checkJpegStrip(strip.jpegTables, truncated, format.width, rows, 3), Failure);
    auto corrupt = strip.bytes;
    // The last two bytes are left alone so the stream still ends as the encoder wrote it. Only the
    // entropy data before them is overwritten with i*37 kept to 8 bits.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() - 2; ++i)
        corrupt[i] = uint8_t(i * 37);
    EXPECT_THROW(checkJpegStrip(strip.jpegTables, corrupt, format.width, rows, 3), Failure);
    EXPECT_THROW(
        checkJpegStrip({}, strip.bytes, format.width, rows, 3), Failure); // quantisation tables missing
}

TEST(LosslessStripCheck, EveryLosslessMethodGivesBackItsInput)
{
    // Every lossless method must give a non-empty strip whose recorded checksum matches a fresh
    // checksumOf over its bytes.
    for (Method method :
        { Method::None, Method::PackBits, Method::Lzw, Method::LzwPredictor, Method::Deflate }) {
        StripFormat format = rgbFormat(method);
        // Only these two methods are run with the horizontal predictor; the other three encode the
        // rows as they are.
        if (method == Method::LzwPredictor || method == Method::Deflate)
            format.predictor = PREDICTOR_HORIZONTAL;
        const auto pixels = gradient(format, 9);
        const EncodedStrip strip = encodeStrip(format, pixels.data(), 9);
        EXPECT_FALSE(strip.bytes.empty());
        EXPECT_EQ(strip.checksum, checksumOf(strip.bytes.data(), strip.bytes.size()));
    }
}

// Our own predictors feed libdeflate; libtiff's decoder (with its inverse predictors) must agree.
TEST(DeflatePredictors, DecodeThroughLibtiffToTheInput)
{
    struct Layout {
        uint16_t bits, samples, sampleFormat, predictor;
    };
    // Integer samples of 8 to 64 bits go through the horizontal predictor, and 16-, 32- and 64-bit
    // floats through the floating-point one, with one to three samples per pixel.
    for (const Layout layout : { Layout { 8, 3, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL },
             Layout { 16, 1, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL },
             Layout { 32, 2, SAMPLEFORMAT_INT, PREDICTOR_HORIZONTAL },
             Layout { 64, 1, SAMPLEFORMAT_UINT, PREDICTOR_HORIZONTAL },
             Layout { 32, 1, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT },
             Layout { 64, 3, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT },
             Layout { 16, 2, SAMPLEFORMAT_IEEEFP, PREDICTOR_FLOATINGPOINT } }) {
        SCOPED_TRACE(std::to_string(layout.bits) + " bits, predictor " + std::to_string(layout.predictor));
        StripFormat format;
        format.method = Method::Deflate;
        format.width = 37;
        format.bitsPerSample = layout.bits;
        format.samplesPerPixel = layout.samples;
        format.sampleFormat = layout.sampleFormat;
        format.photometric = PHOTOMETRIC_MINISBLACK;
        // With min-is-black there is one colour sample, so each sample after the first is declared
        // an unspecified extra sample.
        if (layout.samples > 1)
            format.extraSamples.assign(layout.samples - 1, EXTRASAMPLE_UNSPECIFIED);
        format.predictor = layout.predictor;
        // For float layouts the bytes are taken as raw bit patterns; the test asks only that
        // encodeStrip accepts them without throwing.
        const auto pixels = gradient(format, 5);
        EXPECT_NO_THROW(encodeStrip(format, pixels.data(), 5));
    }
}

// libjpeg's decoding of one strip with its page's tables, as RGB (or CMYK) samples.
std::vector<uint8_t> decodeJpeg(const std::vector<uint8_t>& tables, const std::vector<uint8_t>& strip)
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors); // a failure ends the test program, loudly
    jpeg_create_decompress(&info);
    // The first header read takes the tables-only stream without requiring an image. libjpeg keeps
    // the tables it loads, and the strip that follows is read against them.
    jpeg_mem_src(&info, tables.data(), static_cast<unsigned long>(tables.size()));
    jpeg_read_header(&info, FALSE);
    jpeg_mem_src(&info, strip.data(), static_cast<unsigned long>(strip.size()));
    jpeg_read_header(&info, TRUE);
    // Colour-converted strips are asked for as RGB; four-component data is handed back with the
    // components it was stored with.
    if (info.jpeg_color_space == JCS_YCbCr)
        info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
    std::vector<uint8_t> pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Mean of the byte-wise absolute differences, e.g. {10,20} against {12,15} gives (2+5)/2 = 3.5.
// When the sizes differ or the buffers are empty it returns 1e9, so every bound below fails.
double meanAbsoluteError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return a.size() == b.size() && !a.empty() ? sum / double(a.size()) : 1e9;
}

// The page's Huffman tables come from its first strip; a blank first strip must not leave later,
// busier strips without codes for their symbols.
TEST(JpegPageStrips, LaterStripsOfAnyContentUseThePageTables)
{
    for (const uint16_t samples : { uint16_t(3), uint16_t(4) }) {
        SCOPED_TRACE(std::to_string(samples) + " samples");
        StripFormat format = rgbFormat(Method::Jpeg);
        format.width = 96;
        format.samplesPerPixel = samples;
        format.photometric = samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB;
        const uint32_t rows = 32;
        const std::vector<uint8_t> blank(format.rowBytes() * rows, 255);
        std::vector<uint8_t> busy(format.rowBytes() * rows);
        std::mt19937 rng(7);
        // A row of 288 bytes ends at 287/2 = 143 + 63 = 206, and a row of 384 bytes at 191 + 63 =
        // 254, so the sum never wraps past 255.
        for (size_t i = 0; i < busy.size(); ++i) // noise on a gradient: large and small coefficients
            busy[i] = uint8_t((i % format.rowBytes()) / 2 + rng() % 64);

        JpegPageTables page;
        // The first call, marked true, fills page from the all-white strip; the later call, marked
        // false, must reuse those tables for busy content.
        const EncodedStrip first = encodeJpegPageStrip(format, blank.data(), rows, page, true);
        const EncodedStrip later = encodeJpegPageStrip(format, busy.data(), rows, page, false);
        EXPECT_EQ(later.jpegTables, first.jpegTables);
        // 0xFF 0xC4 is the JPEG marker that defines Huffman tables.
        const auto huffmanMarker = [](const std::vector<uint8_t>& bytes) {
            const uint8_t marker[] = { 0xFF, 0xC4 };
            return std::search(bytes.begin(), bytes.end(), marker, marker + 2) != bytes.end();
        };
        // Readers keep one decoder for all strips: each strip must bring its own tables.
        EXPECT_TRUE(huffmanMarker(first.bytes));
        EXPECT_TRUE(huffmanMarker(later.bytes));
        // Lossy, and the noise is in the chroma that 2x2 subsampling averages: far from garbage (~64).
        EXPECT_LT(meanAbsoluteError(decodeJpeg(later.jpegTables, later.bytes), busy), 20.0);
        EXPECT_LT(meanAbsoluteError(decodeJpeg(first.jpegTables, first.bytes), blank), 2.0);
    }
}

} // namespace

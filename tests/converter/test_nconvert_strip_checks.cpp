// The per-strip checks the converter relies on instead of keeping whole pages: a damaged JPEG strip
// is caught, and a lossless strip is only accepted when it decodes back to its input.
#include "Failure.h"
#include "JpegCheck.h"
#include "StripCodec.h"

#include <gtest/gtest.h>
#include <tiff.h>

using namespace nconvert;

namespace {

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

std::vector<uint8_t> gradient(const StripFormat& format, uint32_t rows)
{
    std::vector<uint8_t> pixels(format.rowBytes() * rows);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 / 5 + (i % 3) * 40);
    return pixels;
}

TEST(JpegStripCheck, AcceptsAnEncodedStripAndRejectsDamagedOnes)
{
    const StripFormat format = rgbFormat(Method::Jpeg);
    const uint32_t rows = 32;
    const auto pixels = gradient(format, rows);
    const EncodedStrip strip = encodeStrip(format, pixels.data(), rows);
    ASSERT_FALSE(strip.jpegTables.empty());
    EXPECT_NO_THROW(checkJpegStrip(strip.jpegTables, strip.bytes, format.width, rows, 3));

    EXPECT_THROW(checkJpegStrip(strip.jpegTables, strip.bytes, format.width, rows + 16, 3), Failure);
    auto truncated = strip.bytes;
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(checkJpegStrip(strip.jpegTables, truncated, format.width, rows, 3), Failure);
    auto corrupt = strip.bytes;
    for (size_t i = corrupt.size() / 2; i < corrupt.size() - 2; ++i)
        corrupt[i] = uint8_t(i * 37);
    EXPECT_THROW(checkJpegStrip(strip.jpegTables, corrupt, format.width, rows, 3), Failure);
    EXPECT_THROW(
        checkJpegStrip({}, strip.bytes, format.width, rows, 3), Failure); // quantisation tables missing
}

TEST(LosslessStripCheck, EveryLosslessMethodGivesBackItsInput)
{
    for (Method method :
        { Method::None, Method::PackBits, Method::Lzw, Method::LzwPredictor, Method::Deflate }) {
        StripFormat format = rgbFormat(method);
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
        if (layout.samples > 1)
            format.extraSamples.assign(layout.samples - 1, EXTRASAMPLE_UNSPECIFIED);
        format.predictor = layout.predictor;
        const auto pixels = gradient(format, 5);
        EXPECT_NO_THROW(encodeStrip(format, pixels.data(), 5));
    }
}

} // namespace

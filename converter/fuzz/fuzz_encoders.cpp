// libFuzzer target for the converter's encoders, judged by libtiff's decoders. The input picks a codec
// and image parameters, then gives the samples. Each strip our encoder writes is wrapped in a TIFF and
// decoded by libtiff: a lossless codec must give back exactly the samples it was given; a JPEG strip
// must decode to exactly what libtiff's own JPEG encoder at the same quality decodes to.
#include "ReferenceTiff.h"
#include "codecs/DeflateCodec.h"
#include "codecs/FaxEncoder.h"
#include "codecs/JpegStripEncoder.h"
#include "codecs/LzwEncoder.h"
#include "codecs/PackBitsEncoder.h"
#include "codecs/Predictor.h"
#include "common/Method.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Count is not a codec: it bounds the pick in LLVMFuzzerTestOneInput to 0..8. kCodecNames and
// compressionOf follow this order, so a new codec goes before Count and gets a name at the same
// position.
enum class Codec { PackBits, Lzw, LzwPredictor, Deflate, DeflatePredictor, G3OneD, G3TwoD, G4, Jpeg, Count };

// Indexed by int(codec) in fail, so it needs one name per codec before Count, in the enum's order.
const char* const kCodecNames[] = { "PackBits", "LZW", "LZW+predictor", "Deflate", "Deflate+predictor",
    "G3 1-D", "G3 2-D", "G4", "JPEG" };

// Parameters of one fuzzed image. chooseSamples overwrites most fields. sampleFormat and predictor
// keep their defaults unless a predictor codec is picked.
struct Image {
    Codec codec = Codec::PackBits;
    uint32_t width = 1;
    uint32_t rows = 1;
    uint16_t bits = 8;
    uint16_t samples = 1;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t predictor = PREDICTOR_NONE;
    uint32_t rowsPerStrip = 1; // JPEG: the first strip and later strips sharing its tables

    // Bytes per row, rounded up to a whole byte. For example, width 3, 1 sample of 3 bits is 9
    // bits, which gives 2 bytes.
    uint64_t rowBytes() const { return (uint64_t(width) * samples * bits + 7) / 8; }
    // Strip count, rounded up. For example, 40 rows at 16 rows per strip: (40 + 15) / 16 = 3.
    uint32_t strips() const { return (rows + rowsPerStrip - 1) / rowsPerStrip; }
    // The last strip holds the remainder. For 40 rows at 16 per strip, strip 2 gets min(40 - 32,
    // 16) = 8 rows. The subtraction stays non-negative only for strip < strips().
    uint32_t stripRows(uint32_t strip) const { return std::min(rows - strip * rowsPerStrip, rowsPerStrip); }
};

// Prints the codec and the image parameters, then aborts so that libFuzzer records the input as a
// crash.
[[noreturn]] void fail(const Image& image, const std::string& what)
{
    std::fprintf(stderr, "fuzz_encoders: %s, %u x %u, %u x %u bits (format %u, predictor %u): %s\n",
        kCodecNames[int(image.codec)], image.width, image.rows, image.samples, image.bits, image.sampleFormat,
        image.predictor, what.c_str());
    std::abort();
}

// Picks by index from the input. When the input is used up, FuzzedDataProvider returns the range's
// minimum, so the first value is taken.
template <typename T, size_t N> T pick(FuzzedDataProvider& in, const T (&values)[N])
{
    return values[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

// Fax and JPEG images return early with their own sizes and photometric. Every other codec falls
// through to the shared sample count, sizes and single strip at the end.
void chooseSamples(FuzzedDataProvider& in, Image& image)
{
    switch (image.codec) {
    case Codec::G3OneD:
    case Codec::G3TwoD:
    case Codec::G4:
        image.bits = 1;
        image.samples = 1;
        image.photometric = in.ConsumeBool() ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
        // Each fax image is one strip of up to 2600 x 40 one-bit pixels.
        image.width = in.ConsumeIntegralInRange<uint32_t>(1, 2600);
        image.rows = in.ConsumeIntegralInRange<uint32_t>(1, 40);
        image.rowsPerStrip = image.rows;
        return;
    case Codec::Jpeg: {
        image.bits = 8;
        static const uint16_t kinds[] = { 1, 2, 3, 4, 5 }; // grey, grey+alpha, RGB, CMYK, RGBA
        const uint16_t kind = pick(in, kinds);
        // Kind 5 (RGBA) has 4 samples under RGB photometric, and kind 2 has 2 under
        // minimum-is-black. setFields declares the sample beyond the colours as an extra sample in
        // both cases.
        image.samples = kind == 5 ? 4 : kind;
        image.photometric = kind == 3 || kind == 5 ? PHOTOMETRIC_RGB
            : kind == 4                            ? PHOTOMETRIC_SEPARATED
                                                   : PHOTOMETRIC_MINISBLACK;
        image.width = in.ConsumeIntegralInRange<uint32_t>(1, 120);
        image.rows = in.ConsumeIntegralInRange<uint32_t>(1, 48);
        // Several strips only in whole MCU rows, as libtiff requires of JPEG strips.
        image.rowsPerStrip = in.ConsumeBool() ? image.rows : 16;
        return;
    }
    case Codec::LzwPredictor:
    case Codec::DeflatePredictor:
        // The horizontal predictor takes integer widths from 8 bits up. The floating-point
        // predictor gets IEEE samples of 16, 24, 32 or 64 bits.
        image.predictor = in.ConsumeBool() ? PREDICTOR_HORIZONTAL : PREDICTOR_FLOATINGPOINT;
        if (image.predictor == PREDICTOR_HORIZONTAL) {
            static const uint16_t widths[] = { 8, 16, 32, 64 };
            image.bits = pick(in, widths);
        } else {
            static const uint16_t widths[] = { 16, 24, 32, 64 };
            image.bits = pick(in, widths);
            image.sampleFormat = SAMPLEFORMAT_IEEEFP;
        }
        break;
    default: {
        // The 3 and 12 bit widths, like the 1, 2 and 4 bit ones, leave rows that need not end on a
        // byte boundary.
        static const uint16_t widths[] = { 1, 2, 4, 8, 16, 32, 64, 3, 12 };
        image.bits = pick(in, widths);
    }
    }
    // Shared tail for codecs without an early return. Up to 5 samples, all under minimum-is-black,
    // so any sample after the first is an extra sample.
    image.samples = in.ConsumeIntegralInRange<uint16_t>(1, 5);
    image.photometric = PHOTOMETRIC_MINISBLACK;
    image.width = in.ConsumeIntegralInRange<uint32_t>(1, 300);
    image.rows = in.ConsumeIntegralInRange<uint32_t>(1, 40);
    image.rowsPerStrip = image.rows;
}

// The samples: the rest of the input, repeated to fill the image; padding bits after each row zero.
std::vector<uint8_t> makePixels(FuzzedDataProvider& in, const Image& image)
{
    // ConsumeRemainingBytes takes every byte not yet read for parameters. An empty pattern leaves
    // the image all zero.
    const std::vector<uint8_t> pattern = in.ConsumeRemainingBytes<uint8_t>();
    std::vector<uint8_t> pixels(image.rowBytes() * image.rows, 0);
    if (!pattern.empty()) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = pattern[i % pattern.size()];
    }
    const uint64_t usedBits = uint64_t(image.width) * image.samples * image.bits;
    if (usedBits % 8) {
        // Keeps only the row's used high bits in its last byte. For example, 3 used bits give
        // 0xFF00 >> 3 = 0x1FE0, truncated to 0xE0. This way the exact comparison with libtiff's
        // decode does not rest on padding bits that hold no sample.
        const uint8_t keep = uint8_t(0xFF00 >> (usedBits % 8));
        for (uint32_t y = 0; y < image.rows; ++y)
            pixels[(y + 1) * image.rowBytes() - 1] &= keep;
    }
    return pixels;
}

// Both G3 variants share one compression number and differ only in the GROUP3OPTIONS that
// setFields writes. JPEG takes the default branch.
uint16_t compressionOf(Codec codec)
{
    switch (codec) {
    case Codec::PackBits:
        return COMPRESSION_PACKBITS;
    case Codec::Lzw:
    case Codec::LzwPredictor:
        return COMPRESSION_LZW;
    case Codec::Deflate:
    case Codec::DeflatePredictor:
        return COMPRESSION_ADOBE_DEFLATE;
    case Codec::G3OneD:
    case Codec::G3TwoD:
        return COMPRESSION_CCITTFAX3;
    case Codec::G4:
        return COMPRESSION_CCITTFAX4;
    default:
        return COMPRESSION_JPEG;
    }
}

// Writes the fields libtiff needs to decode the strips, always with contiguous planes. Samples
// beyond the photometric's colour count (3 for RGB, 4 for separated, 1 otherwise) are declared as
// unspecified extra samples.
void setFields(TIFF* tif, const Image& image)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.rows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samples);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, image.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rowsPerStrip);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compressionOf(image.codec));
    const uint16_t colours = image.photometric == PHOTOMETRIC_RGB ? 3
        : image.photometric == PHOTOMETRIC_SEPARATED              ? 4
                                                                  : 1;
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, image.photometric);
    if (image.samples > colours) {
        const std::vector<uint16_t> extra(image.samples - colours, EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extra.size()), extra.data());
    }
    if (image.predictor != PREDICTOR_NONE)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, image.predictor);
    // G3 2-D sets the 2-D encoding bit. G3 1-D writes 0 explicitly.
    if (image.codec == Codec::G3OneD || image.codec == Codec::G3TwoD)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, image.codec == Codec::G3TwoD ? GROUP3OPT_2DENCODING : 0);
}

// JPEG strips of RGB are stored as YCbCr with 2x2 subsampling and read back as RGB.
void setJpegFields(TIFF* tif, const Image& image)
{
    // Only 3-sample RGB is switched to YCbCr. RGBA and the other kinds stay as setFields left
    // them. JPEGCOLORMODE is a libtiff pseudo-tag that is not stored in the file, which is why
    // both functions set it again on each read handle.
    if (image.photometric == PHOTOMETRIC_RGB && image.samples == 3) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
}

// Writes `strips` as the raw strips of a TIFF with the image's fields, and decodes them with libtiff.
std::vector<uint8_t> decodeWithLibtiff(
    const Image& image, const std::vector<std::vector<uint8_t>>& strips, const std::vector<uint8_t>& tables)
{
    // The encoder's strips are stored raw, so libtiff's encoder never touches them. The file is
    // then closed and reopened for reading, so only what was written to memory is decoded.
    fuzz::MemoryTiff file;
    TIFF* tif = file.open("w");
    if (!tif)
        fail(image, "libtiff cannot open a memory file");
    setFields(tif, image);
    if (image.codec == Codec::Jpeg) {
        setJpegFields(tif, image);
        // All strips share one JPEGTABLES stream, which encodeJpeg returns after encoding every
        // strip.
        TIFFSetField(tif, TIFFTAG_JPEGTABLES, uint32_t(tables.size()), tables.data());
    }
    for (uint32_t s = 0; s < strips.size(); ++s) {
        if (TIFFWriteRawStrip(tif, s, const_cast<uint8_t*>(strips[s].data()), tmsize_t(strips[s].size())) < 0)
            fail(image, "libtiff refused to store a strip");
    }
    TIFFClose(tif);
    tif = file.open("r");
    if (!tif)
        fail(image,
            "libtiff cannot read the file back: " + (file.messages.empty() ? "" : file.messages.back()));
    if (image.codec == Codec::Jpeg)
        setJpegFields(tif, image);
    std::vector<uint8_t> decoded(image.rowBytes() * image.rows);
    for (uint32_t s = 0; s < strips.size(); ++s) {
        // Each strip decodes into its own rows of the output buffer. A read shorter than the
        // strip's rows counts as a failure.
        const uint64_t bytes = image.rowBytes() * image.stripRows(s);
        file.readingPixels = true;
        const tmsize_t got = TIFFReadEncodedStrip(
            tif, s, decoded.data() + s * image.rowsPerStrip * image.rowBytes(), tmsize_t(bytes));
        file.readingPixels = false;
        // pixelMessages counts every message raised while readingPixels was set, so any warning on
        // this or an earlier strip fails the input even when the byte count is right.
        if (got != tmsize_t(bytes) || file.pixelMessages > 0) {
            TIFFClose(tif);
            fail(image,
                "libtiff cannot decode strip " + std::to_string(s) + ": "
                    + (file.messages.empty() ? "short" : file.messages.back()));
        }
    }
    TIFFClose(tif);
    return decoded;
}

// libtiff's own JPEG encoding of the same strips at our quality, decoded by libtiff.
std::vector<uint8_t> libtiffJpegRoundTrip(const Image& image, const std::vector<uint8_t>& pixels)
{
    // Stores the same pixels with the same fields through libtiff's own JPEG encoder at the
    // converter's quality. It then reads them back the same way decodeWithLibtiff does, so the two
    // decodes can be compared byte for byte.
    fuzz::MemoryTiff file;
    TIFF* tif = file.open("w");
    setFields(tif, image);
    setJpegFields(tif, image);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, nconvert::kJpegQuality);
    for (uint32_t s = 0; s < image.strips(); ++s) {
        const uint64_t offset = uint64_t(s) * image.rowsPerStrip * image.rowBytes();
        if (TIFFWriteEncodedStrip(tif, s, const_cast<uint8_t*>(pixels.data() + offset),
                tmsize_t(image.stripRows(s) * image.rowBytes()))
            < 0)
            fail(image, "libtiff cannot encode the strip as JPEG");
    }
    TIFFClose(tif);
    tif = file.open("r");
    setJpegFields(tif, image);
    std::vector<uint8_t> decoded(image.rowBytes() * image.rows);
    for (uint32_t s = 0; s < image.strips(); ++s) {
        const uint64_t offset = uint64_t(s) * image.rowsPerStrip * image.rowBytes();
        TIFFReadEncodedStrip(
            tif, s, decoded.data() + offset, tmsize_t(image.stripRows(s) * image.rowBytes()));
    }
    TIFFClose(tif);
    return decoded;
}

// JPEG strips are always 8-bit. Fields not set here keep StripFormat's defaults.
nconvert::StripFormat jpegFormat(const Image& image)
{
    nconvert::StripFormat format;
    format.method = nconvert::Method::Jpeg;
    format.width = image.width;
    format.bitsPerSample = 8;
    format.samplesPerPixel = image.samples;
    format.photometric = image.photometric;
    return format;
}

// Strip 0 must go first: encodeFirstJpegStrip fills `page`, which every later encodeJpegStrip call
// uses. The tables are copied out only after the last strip.
std::vector<std::vector<uint8_t>> encodeJpeg(
    const Image& image, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& tables)
{
    const nconvert::StripFormat format = jpegFormat(image);
    nconvert::JpegPageTables page;
    std::vector<std::vector<uint8_t>> strips;
    for (uint32_t s = 0; s < image.strips(); ++s) {
        const uint8_t* start = pixels.data() + uint64_t(s) * image.rowsPerStrip * image.rowBytes();
        strips.push_back(s == 0 ? nconvert::encodeFirstJpegStrip(format, start, image.stripRows(s), page)
                                : nconvert::encodeJpegStrip(format, start, image.stripRows(s), page));
    }
    tables = page.stream;
    return strips;
}

// Every non-JPEG image is encoded as a single strip, since chooseSamples gives it rowsPerStrip
// equal to rows. PackBits is handed the row length because it works row by row, while LZW sees the
// whole buffer as one run of bytes.
std::vector<uint8_t> encode(const Image& image, const std::vector<uint8_t>& pixels)
{
    const uint64_t size = pixels.size();
    switch (image.codec) {
    case Codec::PackBits:
        return nconvert::packBitsEncode(pixels.data(), image.rowBytes(), image.rows);
    case Codec::Lzw:
        return nconvert::lzwEncode(pixels.data(), size);
    case Codec::LzwPredictor: {
        // The predictor is applied to a copy so that `pixels` stays unchanged for the final
        // comparison.
        const auto predicted = nconvert::predictedCopy(
            pixels.data(), image.rowBytes(), image.rows, image.predictor, image.bits, image.samples);
        return nconvert::lzwEncode(predicted.get(), size);
    }
    case Codec::G3OneD:
        return nconvert::faxEncode(nconvert::FaxScheme::G3OneD, pixels.data(), image.width, image.rows);
    case Codec::G3TwoD:
        return nconvert::faxEncode(nconvert::FaxScheme::G3TwoD, pixels.data(), image.width, image.rows);
    case Codec::G4:
        return nconvert::faxEncode(nconvert::FaxScheme::G4, pixels.data(), image.width, image.rows);
    // Plain Deflate and Deflate with a predictor share this path; the difference is carried in
    // format.predictor, which stays PREDICTOR_NONE for plain Deflate.
    default: {
        nconvert::StripFormat format;
        format.method = nconvert::Method::Deflate;
        format.width = image.width;
        format.bitsPerSample = image.bits;
        format.samplesPerPixel = image.samples;
        format.sampleFormat = image.sampleFormat;
        format.predictor = image.predictor;
        return nconvert::deflateStrip(format, pixels.data(), image.rows, nconvert::kDeflateLevel);
    }
    }
}

} // namespace

// FuzzedDataProvider reads integers and booleans from the end of the input and the remaining bytes
// from the start. The codec therefore comes from the last byte, and makePixels, called last, takes
// whatever is left at the front.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLibtiff();
    FuzzedDataProvider in(data, size);
    Image image;
    image.codec = Codec(in.ConsumeIntegralInRange<int>(0, int(Codec::Count) - 1));
    chooseSamples(in, image);
    const std::vector<uint8_t> pixels = makePixels(in, image);
    if (image.codec == Codec::Jpeg) {
        std::vector<uint8_t> tables;
        const auto strips = encodeJpeg(image, pixels, tables);
        // JPEG is lossy, so its strips are judged against libtiff's own JPEG at the same quality
        // rather than against the input samples.
        if (decodeWithLibtiff(image, strips, tables) != libtiffJpegRoundTrip(image, pixels))
            fail(image, "decodes differently from libtiff's own JPEG at the same quality");
        return 0;
    }
    // One strip with no tables. Both buffers are rowBytes() * rows long, so the comparison and the
    // mismatch below stay within bounds.
    const std::vector<uint8_t> decoded = decodeWithLibtiff(image, { encode(image, pixels) }, {});
    if (decoded != pixels) {
        const auto at = std::mismatch(decoded.begin(), decoded.end(), pixels.begin()).first - decoded.begin();
        fail(image, "libtiff decodes other samples, first at byte " + std::to_string(at));
    }
    return 0;
}

/*
 * Decides, per compression method and page, whether the method applies, which Compression tag and
 * predictor to write, how many rows go in each strip, and how pages and encodings are named in
 * messages. requireApplicable throws ExitNotApplicable failures whose text comes from
 * describeSamples and colourKind. rowsPerStrip sizes strips from the page's row length and the
 * byte targets in Limits.h, keeping JPEG strips on whole blocks of 8 or 16 rows.
 */
#include "common/Method.h"

#include "common/Failure.h"
#include "common/Limits.h"

#include <algorithm>
#include <tiff.h>

namespace nconvert {

namespace {

std::string colourKind(const PageLayout& page)
{
    // Any extra sample counts as alpha here, whatever its kind; hasAlpha looks at the kinds.
    const bool alpha = !page.outExtraSamples.empty();
    switch (page.outPhotometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (page.outSamplesPerPixel == 1)
            return page.outBitsPerSample == 1 ? "black-and-white" : "grey";
        // Reached only with more than one sample per pixel.
        return alpha ? "grey with alpha" : "grey with extra samples";
    case PHOTOMETRIC_RGB:
        // Three samples or fewer are plain RGB; a fourth or later sample is reported as alpha or
        // as extra samples.
        return page.outSamplesPerPixel > 3 ? (alpha ? "RGB with alpha" : "RGB with extra samples") : "RGB";
    case PHOTOMETRIC_PALETTE:
        return "palette";
    case PHOTOMETRIC_SEPARATED:
        return page.outSamplesPerPixel == 4 ? "CMYK" : "separated colour";
    case PHOTOMETRIC_YCBCR:
        return "YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        return "Lab";
    default:
        return "photometric " + std::to_string(page.outPhotometric);
    }
}

bool hasAlpha(const PageLayout& page)
{
    return std::any_of(page.outExtraSamples.begin(), page.outExtraSamples.end(),
        [](uint16_t kind) { return kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA; });
}

// ImageMagick reads every JPEG page with alpha through libtiff's RGBA interface, which premultiplies:
// in no layout (contiguous or separate, associated or not) do libtiff, libvips and ImageMagick all read
// back the stored colours. Such pages are refused rather than written for some readers to darken.
bool isJpegColour(const PageLayout& page)
{
    if (hasAlpha(page))
        return false;
    // Only 8-bit samples that are unsigned or of unspecified format qualify.
    if (page.outBitsPerSample != 8
        || (page.sampleFormat != SAMPLEFORMAT_UINT && page.sampleFormat != SAMPLEFORMAT_VOID))
        return false;
    if (page.outSamplesPerPixel == 3)
        return page.outPhotometric == PHOTOMETRIC_RGB;
    // With four samples, this accepts CMYK or RGB with one extra sample; that sample cannot be
    // alpha, because hasAlpha was already checked.
    if (page.outSamplesPerPixel == 4)
        return page.outPhotometric == PHOTOMETRIC_SEPARATED
            || (page.outPhotometric == PHOTOMETRIC_RGB && page.outExtraSamples.size() == 1);
    return false;
}

uint32_t alignedRows(uint64_t wanted, uint32_t multiple)
{
    // Rounds down to a multiple, but never below one multiple. For example, wanted 200 with
    // multiple 16 gives 192, and wanted 5 with multiple 8 gives 8.
    const uint64_t rows = std::max<uint64_t>(multiple, wanted / multiple * multiple);
    // The count is capped at half of UINT32_MAX.
    return uint32_t(std::min<uint64_t>(rows, UINT32_MAX / 2));
}

} // namespace

bool isCcitt(Method method)
{
    return method == Method::CcittG3 || method == Method::CcittG3TwoD || method == Method::CcittG4;
}

bool isLossless(Method method)
{
    return method != Method::Jpeg;
}

uint16_t compressionTag(Method method)
{
    switch (method) {
    case Method::None:
        return COMPRESSION_NONE;
    case Method::PackBits:
        return COMPRESSION_PACKBITS;
    case Method::Lzw:
    case Method::LzwPredictor:
        return COMPRESSION_LZW;
    case Method::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case Method::CcittG3:
    case Method::CcittG3TwoD:
        return COMPRESSION_CCITTFAX3;
    case Method::CcittG4:
        return COMPRESSION_CCITTFAX4;
    case Method::Jpeg:
        return COMPRESSION_JPEG;
    case Method::Smallest: // never written: the page's chosen method is
        break;
    }
    // Smallest, and any value outside the enum, falls back to COMPRESSION_NONE.
    return COMPRESSION_NONE;
}

const char* methodName(Method method)
{
    switch (method) {
    case Method::CcittG3:
        return "CCITT G3";
    case Method::CcittG3TwoD:
        return "CCITT G3-2D";
    case Method::CcittG4:
        return "CCITT G4";
    case Method::Jpeg:
        return "JPEG";
    default:
        // Used in messages only for the CCITT and JPEG checks; any other method reads as "this
        // compression".
        return "this compression";
    }
}

std::string encodingName(uint16_t compression, uint16_t predictor)
{
    std::string name;
    switch (compression) {
    case COMPRESSION_NONE:
        name = "uncompressed";
        break;
    case COMPRESSION_PACKBITS:
        name = "PackBits";
        break;
    case COMPRESSION_LZW:
        name = "LZW";
        break;
    case COMPRESSION_ADOBE_DEFLATE:
        name = "Deflate";
        break;
    case COMPRESSION_CCITTFAX3:
        name = "G3";
        break;
    case COMPRESSION_CCITTFAX4:
        name = "G4";
        break;
    case COMPRESSION_JPEG:
        name = "JPEG";
        break;
    default:
        name = "compression " + std::to_string(compression);
    }
    // Any predictor other than none adds the suffix, so COMPRESSION_LZW with horizontal
    // differencing reads "LZW+predictor".
    return predictor == PREDICTOR_NONE ? name : name + "+predictor";
}

std::string describeSamples(const PageLayout& page)
{
    std::string text = std::to_string(page.outBitsPerSample) + "-bit ";
    if (page.sampleFormat == SAMPLEFORMAT_IEEEFP)
        text += "float ";
    else if (page.sampleFormat == SAMPLEFORMAT_INT)
        text += "signed ";
    return text + colourKind(page);
}

void requireApplicable(Method method, const PageLayout& page)
{
    // Page numbers are 1-based in messages, for example "page 3 has 8-bit RGB with alpha".
    const std::string where = "page " + std::to_string(page.index + 1) + " has " + describeSamples(page);
    if (isCcitt(method) && !page.isBilevel())
        throw Failure(std::string(methodName(method)) + " needs a black-and-white image (" + where + ")",
            ExitNotApplicable);
    if (method == Method::Jpeg && !isJpegColour(page))
        throw Failure(
            "JPEG needs an 8-bit RGB or CMYK image without alpha (" + where + ")", ExitNotApplicable);
}

uint16_t naturalPredictor(const PageLayout& page)
{
    const uint16_t bits = page.outBitsPerSample;
    if (page.keepsYCbCrBlocks()) // differences across a block's mixed samples mean nothing
        return PREDICTOR_NONE;
    // Float samples of other widths, such as 8 bits, get no predictor.
    if (page.sampleFormat == SAMPLEFORMAT_IEEEFP)
        return (bits == 16 || bits == 24 || bits == 32 || bits == 64) ? PREDICTOR_FLOATINGPOINT
                                                                      : PREDICTOR_NONE;
    if (page.sampleFormat == SAMPLEFORMAT_COMPLEXINT || page.sampleFormat == SAMPLEFORMAT_COMPLEXIEEEFP)
        return PREDICTOR_NONE;
    return (bits == 8 || bits == 16 || bits == 32 || bits == 64) ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE;
}

uint32_t rowsPerStrip(Method method, const PageLayout& page)
{
    // Clamping to 1 avoids a division by zero in the row counts below.
    const uint64_t rowBytes = std::max<uint64_t>(1, page.rowBytes());
    uint32_t rows = 0;
    // Method 9's layout for black-and-white pages is CCITT's: the byte codecs only gain by whole pages.
    if (isCcitt(method) || (method == Method::Smallest && page.isBilevel())) {
        // For example, an A4 page at 300 dpi is 310 bytes × 3508 rows = 1,087,480 bytes, well
        // under 32 MiB, so it becomes a single strip.
        const uint64_t pageBytes = rowBytes * page.storedRows();
        rows = pageBytes <= kMaxWholePageStripBytes ? page.storedRows()
                                                    : alignedRows(kMaxStripBytes / rowBytes, 1);
    } else if (method == Method::Jpeg) {
        // Strips of 128 to 256 rows: Huffman tables optimised per strip follow the content best.
        const uint32_t multiple = page.outSamplesPerPixel == 3 ? 16 : 8;
        // For example, 3000 RGB pixels at 8 bits make 9000-byte rows: 2 MiB / 9000 = 233, which
        // stays within 128..256.
        const uint64_t wanted = std::clamp<uint64_t>(kLargeStripBytes / rowBytes, 128, 256);
        // The 8 MiB cap allows 932 rows in that example, so 233 stands; aligning to 16 gives 224.
        rows = alignedRows(std::min(wanted, kMaxStripBytes / rowBytes), multiple);
    } else {
        // LZW restarts its table and Deflate its history at every strip: large strips are smaller.
        // Uncompressed samples cost only their offset tables: large strips are smaller there too.
        const bool large = method == Method::Lzw || method == Method::LzwPredictor
            || method == Method::Deflate || method == Method::None || method == Method::Smallest;
        // With 9000-byte rows, LZW, Deflate, uncompressed and Smallest pages get 233 rows, and
        // PackBits pages get 512 KiB / 9000 = 58.
        rows = alignedRows((large ? kLargeStripBytes : kTargetStripBytes) / rowBytes, 1);
    }
    // A page shorter than the computed count is written as a single strip.
    return std::min(rows, page.storedRows());
}

} // namespace nconvert

/*
 * Walks the input's directory chain once on one handle and builds a PageLayout for each page.
 * readGeometry takes the fields libtiff reports. checkDecodable refuses pages the converter cannot
 * decode, chooseReadMode then fixes how rows will be read and what the output samples are, and
 * checkBuffers holds the result to the size caps. Every refusal is a Failure naming the 1-based
 * page. libtiff's diagnostics, gathered in one sink, become failures after each page and once more
 * when the chain ends. The pages are summed in a DecodingBudget, which is checked against the
 * allowance only after the whole chain is read.
 */
#include "input/PageChain.h"

#include "common/Failure.h"
#include "common/Limits.h"
#include "input/DecodingBudget.h"

#include <algorithm>
#include <tiffio.h>

namespace nconvert {

namespace {

std::string pageText(uint32_t index)
{
    // Pages are named from 1: index 0 gives "page 1".
    return "page " + std::to_string(index + 1);
}

[[noreturn]] void refuse(uint32_t index, const std::string& why)
{
    throw Failure("cannot read input: " + pageText(index) + " " + why);
}

template <typename T> T fieldOr(TIFF* tif, ttag_t tag, T fallback)
{
    T value = fallback;
    // TIFFGetFieldDefaulted also supplies libtiff's default for an absent tag, so `fallback` is
    // kept only when the tag has neither a value nor a default.
    return TIFFGetFieldDefaulted(tif, tag, &value) ? value : fallback;
}

void readGeometry(TIFF* tif, PageLayout& page)
{
    // Width, height and photometric have no fallback: a page without them is refused rather than
    // guessed.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width)
        || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height))
        refuse(page.index, "has no image size");
    page.compression = fieldOr<uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    page.bitsPerSample = fieldOr<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    page.samplesPerPixel = fieldOr<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    page.sampleFormat = fieldOr<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    page.planarConfig = fieldOr<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric))
        refuse(page.index, "has no photometric interpretation");
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    // The kinds array belongs to libtiff's current directory, so it is copied into the layout.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0)
        page.extraSamples.assign(kinds, kinds + count);
    if (page.photometric == PHOTOMETRIC_YCBCR)
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &page.ycbcrSubH, &page.ycbcrSubV);
    page.tiled = TIFFIsTiled(tif);
    if (page.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &page.tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &page.tileHeight);
    } else {
        // With no RowsPerStrip the value UINT32_MAX means one strip, and it is capped to the page:
        // a 500-row page then has rowsPerStrip 500.
        page.rowsPerStrip = std::min(fieldOr<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, UINT32_MAX), page.height);
    }
}

// Codecs that code one sample of one depth per pixel: libtiff's decoders fill ImageWidth such samples
// per row, whatever the page declares, and would leave the rest of a wider row unwritten.
struct OneSampleCodec {
    uint16_t compression;
    uint16_t bitsPerSample;
};
constexpr OneSampleCodec kOneSampleCodecs[] = {
    { COMPRESSION_CCITTRLE, 1 },
    { COMPRESSION_CCITTRLEW, 1 },
    { COMPRESSION_CCITTFAX3, 1 },
    { COMPRESSION_CCITTFAX4, 1 },
    { COMPRESSION_JBIG, 1 },
    { COMPRESSION_NEXT, 2 },
    { COMPRESSION_THUNDERSCAN, 4 },
};

void checkCodecFillsLayout(const PageLayout& page)
{
    for (const OneSampleCodec& codec : kOneSampleCodecs) {
        if (codec.compression != page.compression)
            continue;
        // A matching codec needs exactly one sample of exactly its depth. For example, a CCITT
        // Group 4 page that declares 8 bits is refused.
        if (page.samplesPerPixel != 1)
            refuse(page.index,
                "declares " + std::to_string(page.samplesPerPixel)
                    + " samples per pixel, but its compression holds one");
        if (page.bitsPerSample != codec.bitsPerSample)
            refuse(page.index,
                "declares " + std::to_string(page.bitsPerSample)
                    + " bits per sample, but its compression holds " + std::to_string(codec.bitsPerSample));
    }
}

void checkDecodable(const InputFile& input, TIFF* tif, const PageLayout& page)
{
    if (page.width == 0 || page.height == 0)
        refuse(page.index, "has no pixels");
    // The product is taken in 64 bits so that two 32-bit sizes cannot wrap before the comparison.
    if (uint64_t(page.width) * page.height > kMaxPixelsPerPage)
        refuse(page.index,
            "is too large (" + std::to_string(page.width) + " x " + std::to_string(page.height) + ")");
    if (page.bitsPerSample == 0 || page.bitsPerSample > 64 || page.samplesPerPixel == 0)
        refuse(page.index, "has an unsupported sample layout");
    // Only codecs built into the linked libtiff pass this check. LogLuv is refused on the next
    // check even when it is built in.
    if (!TIFFIsCODECConfigured(page.compression))
        refuse(page.index, "uses an unsupported compression (" + std::to_string(page.compression) + ")");
    if (page.compression == COMPRESSION_SGILOG || page.compression == COMPRESSION_SGILOG24)
        refuse(page.index, "uses an unsupported compression (LogLuv)");
    checkCodecFillsLayout(page);
    // libtiff quietly reads a palette image without colour map as grey; the stored tag tells.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    const bool hasColourMap = TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) == 1;
    const bool mayBeRelabelled
        = page.photometric == PHOTOMETRIC_MINISBLACK || page.photometric == PHOTOMETRIC_RGB;
    // When there is no colour map and libtiff reports grey or RGB, the photometric stored in the
    // file for this directory is read directly. Only if that says palette is the page treated as
    // one, and then it is refused below.
    const bool storedAsPalette = page.photometric == PHOTOMETRIC_PALETTE
        || (!hasColourMap && mayBeRelabelled
            && input.storedShortTag(page.directoryOffset, TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_PALETTE);
    if (storedAsPalette && !hasColourMap)
        refuse(page.index, "is a palette image without a colour map");
    if (page.planarConfig == PLANARCONFIG_SEPARATE && page.samplesPerPixel > kMaxSeparatePlanes)
        refuse(page.index, "has too many separate planes");
    // readGeometry reads the tile fields without checking them, so a missing or zero tile size is
    // caught here.
    if (page.tiled && (page.tileWidth == 0 || page.tileHeight == 0))
        refuse(page.index, "has an invalid tile size");
}

// Subsampled YCbCr whose blocks a lossless method can store as they are: 8-bit, contiguous, in strips
// of whole block rows that libtiff decodes (not JPEG), each within the band cap.
bool canKeepYCbCrBlocks(const PageLayout& page, Method method)
{
    const auto validFactor = [](uint16_t factor) { return factor == 1 || factor == 2 || factor == 4; };
    if (!isLossless(method) || isCcitt(method) || page.compression == COMPRESSION_JPEG
        || page.compression == COMPRESSION_OJPEG || page.bitsPerSample != 8 || page.samplesPerPixel != 3
        || page.planarConfig != PLANARCONFIG_CONTIG || page.tiled || !validFactor(page.ycbcrSubH)
        || !validFactor(page.ycbcrSubV))
        return false;
    const uint32_t rowsPerStrip = page.rowsPerStrip;
    // A block holds subH*subV luma samples plus two chroma samples, one byte each. Blocks per
    // block row are the width rounded up to whole blocks.
    const uint64_t blockRowBytes = (uint64_t(page.width) + page.ycbcrSubH - 1) / page.ycbcrSubH
        * (page.ycbcrSubH * page.ycbcrSubV + 2);
    // A strip must hold whole block rows, unless one strip covers the page, and its block rows
    // (rounded up) must fit kMaxBandBytes. For example, width 101 at 2x2 gives 51 blocks of 6
    // bytes, so 306 bytes per block row; 16 rows per strip make 8 block rows, or 2448 bytes.
    return rowsPerStrip > 0 && (rowsPerStrip == page.height || rowsPerStrip % page.ycbcrSubV == 0)
        && blockRowBytes * ((rowsPerStrip + page.ycbcrSubV - 1) / page.ycbcrSubV) <= kMaxBandBytes;
}

void chooseReadMode(TIFF* tif, PageLayout& page, Method method)
{
    // The output starts as a copy of the input layout, and each branch below overrides only what
    // its way of reading changes.
    page.outPhotometric = page.photometric;
    page.outBitsPerSample = page.bitsPerSample;
    page.outSamplesPerPixel = page.samplesPerPixel;
    page.outExtraSamples = page.extraSamples;
    page.outPlanarConfig = page.planarConfig;
    page.readMode = page.tiled ? ReadMode::Tiles : ReadMode::Scanlines;

    const bool ycbcr = page.photometric == PHOTOMETRIC_YCBCR;
    const bool subsampled = page.ycbcrSubH != 1 || page.ycbcrSubV != 1;
    if (ycbcr && subsampled && canKeepYCbCrBlocks(page, method)) {
        page.readMode = ReadMode::YCbCrBlocks;
    } else if (page.compression == COMPRESSION_JPEG && ycbcr) {
        page.jpegToRgb = true;
        page.outPhotometric = PHOTOMETRIC_RGB;
        page.outPlanarConfig = PLANARCONFIG_CONTIG;
    } else if (page.compression == COMPRESSION_OJPEG || (ycbcr && (subsampled || method == Method::Jpeg))) {
        char message[1024] = {};
        if (page.bitsPerSample != 8 || !TIFFRGBAImageOK(tif, message))
            refuse(page.index, std::string("cannot be decoded: ") + message);
        page.readMode = ReadMode::Rgba;
        page.outPhotometric = page.samplesPerPixel == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
        page.outBitsPerSample = 8;
        page.outSamplesPerPixel = page.samplesPerPixel == 1 ? 1 : 3;
        page.outExtraSamples.clear();
        page.outPlanarConfig = PLANARCONFIG_CONTIG;
    }
    // These two rules run after every branch: the Jpeg method and single-sample output are always
    // written contiguous.
    if (method == Method::Jpeg)
        page.outPlanarConfig = PLANARCONFIG_CONTIG;
    if (page.outSamplesPerPixel == 1)
        page.outPlanarConfig = PLANARCONFIG_CONTIG;
}

void checkBuffers(const PageLayout& page)
{
    // The input row is counted from the stored depth rounded up to whole bytes. For example, width
    // 1000 at 16 bits and 3 samples is 48000 bits, or 6000 bytes.
    const uint64_t inputRowBytes = (uint64_t(page.width) * page.bitsPerSample * page.samplesPerPixel + 7) / 8;
    if (page.rowBytes() > kMaxRowBytes || inputRowBytes > kMaxRowBytes)
        refuse(page.index, "has rows too long to convert");
    const uint64_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
    // A band of tiles holds tileHeight rows of every separate plane at once.
    if (page.tiled && uint64_t(page.tileHeight) * page.inputPlaneRowBytes() * planes > kMaxBandBytes)
        refuse(page.index, "has tiles too tall to convert");
    // A tile is decoded whole, padding included: its size comes from the header alone.
    if (page.tiled && page.inputTileRowBytes() * page.tileHeight > kMaxTileBytes)
        refuse(page.index,
            "has tiles too large to convert (" + std::to_string(page.tileWidth) + " x "
                + std::to_string(page.tileHeight) + ")");
    // The RGBA source reads bands of 64 rows at 4 bytes per pixel, unless its cap is smaller. This
    // check keeps that cap at 64 rows or more.
    if (page.readMode == ReadMode::Rgba && uint64_t(page.width) * 4 * 64 > kMaxBandBytes)
        refuse(page.index, "has rows too long to convert");
}

} // namespace

std::vector<PageLayout> readPageChain(const InputFile& input, Method method)
{
    const uint64_t allowance = decodedBytesAllowance();
    Diagnostics sink;
    TiffHandle tif = input.open(sink);
    DecodingBudget budget(input.size());
    std::vector<PageLayout> pages;
    for (;;) {
        // The cap is checked before each directory is parsed, so at most kMaxPages pages are ever
        // read.
        if (pages.size() >= kMaxPages)
            throw Failure("cannot read input: more than " + std::to_string(kMaxPages) + " pages");
        PageLayout page;
        page.index = uint32_t(pages.size());
        // The offset lets later handles and the raw tag reads return to this page's directory.
        page.directoryOffset = TIFFCurrentDirOffset(tif.get());
        // The order matters: the checks need the geometry, the read mode is chosen on a checked
        // layout, and checkBuffers needs the read mode.
        readGeometry(tif.get(), page);
        checkDecodable(input, tif.get(), page);
        chooseReadMode(tif.get(), page, method);
        checkBuffers(page);
        // Diagnostics the sink gathered while this page's fields were read turn into a failure
        // here, before the layout is used further.
        sink.throwIfFailed("cannot read input: " + pageText(page.index));
        requireApplicable(method, page);
        budget.addPage(tif.get(), page);
        sink.throwIfFailed("cannot read input: " + pageText(page.index));
        // A page is kept only after every check passes. TIFFReadDirectory then advances the same
        // handle, and it returns 0 both at the end of the chain and on an unreadable directory.
        pages.push_back(std::move(page));
        if (!TIFFReadDirectory(tif.get()))
            break;
    }
    // A chain that ends on a directory libtiff could not read is a damaged file, not the last page.
    sink.throwIfFailed("cannot read input: " + pageText(uint32_t(pages.size())));
    // The budget is compared only once, after all pages are summed.
    budget.check(allowance);
    return pages;
}

} // namespace nconvert

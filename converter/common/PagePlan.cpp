#include "common/PagePlan.h"

#include "common/Limits.h"

#include <tiff.h>

namespace nconvert {

namespace {

// The lossless byte codecs (not CCITT, not JPEG), and method 9 where only they compete (not on
// black-and-white pages, where CCITT G4 does), keep the input's tiles where they are of a size TIFF
// allows (multiples of 16), no larger than a strip may be, and decoded by libtiff tile by tile.
bool keepsTiles(Method method, const PageLayout& page)
{
    const bool byteCodec = method == Method::None || method == Method::PackBits || method == Method::Lzw
        || method == Method::LzwPredictor || method == Method::Deflate
        || (method == Method::Smallest && !page.isBilevel());
    const uint64_t tileBytes
        = (uint64_t(page.tileWidth) * page.samplesPerPlanePixel() * page.outBitsPerSample + 7) / 8
        * page.tileHeight;
    return byteCodec && page.tiled && page.readMode == ReadMode::Tiles && page.tileWidth % 16 == 0
        && page.tileHeight % 16 == 0 && page.planarConfig == page.outPlanarConfig && tileBytes > 0
        && tileBytes <= kMaxStripBytes;
}

} // namespace

PagePlan planPage(Method method, const PageLayout& page)
{
    PagePlan plan;
    plan.page = &page;
    StripFormat& format = plan.format;
    format.method = method == Method::Smallest ? Method::Lzw : method;
    plan.choosesEncoding = method == Method::Smallest;
    // Blocks of subsampled YCbCr are rows of plain 8-bit samples to the codecs.
    format.width = page.keepsYCbCrBlocks() ? uint32_t(page.rowBytes()) : page.width;
    format.bitsPerSample = page.outBitsPerSample;
    format.samplesPerPixel = page.keepsYCbCrBlocks() ? 1 : page.samplesPerPlanePixel();
    format.sampleFormat = page.readMode == ReadMode::Rgba ? uint16_t(SAMPLEFORMAT_UINT) : page.sampleFormat;
    const bool planeStrips = page.outPlanarConfig == PLANARCONFIG_SEPARATE;
    // A strip of one separate plane is encoded as a grey image; the codecs only see samples.
    format.photometric = planeStrips || page.outPhotometric == PHOTOMETRIC_PALETTE || page.keepsYCbCrBlocks()
        ? uint16_t(PHOTOMETRIC_MINISBLACK)
        : page.outPhotometric;
    if (!planeStrips && !page.keepsYCbCrBlocks())
        format.extraSamples = page.outExtraSamples;
    if (format.photometric == PHOTOMETRIC_YCBCR) {
        format.ycbcrSubH = page.ycbcrSubH;
        format.ycbcrSubV = page.ycbcrSubV;
    }
    if (format.photometric == PHOTOMETRIC_MINISBLACK && format.samplesPerPixel > 1
        && format.extraSamples.empty())
        format.extraSamples.assign(format.samplesPerPixel - 1, EXTRASAMPLE_UNSPECIFIED);
    if (method == Method::LzwPredictor)
        format.predictor = naturalPredictor(page);
    if (keepsTiles(method, page)) {
        plan.tiled = true;
        plan.tileWidth = page.tileWidth;
        plan.tilesAcross = (page.width + page.tileWidth - 1) / page.tileWidth;
        format.width = page.tileWidth;
        plan.rowsPerStrip = page.tileHeight;
        plan.stripsPerPlane = plan.tilesAcross * ((page.height + page.tileHeight - 1) / page.tileHeight);
        return plan;
    }
    // libtiff's RGBA reader renders subsampled YCbCr strip by strip, and what it makes of a strip's
    // last block row can depend on where the strip ends (blocks 4 rows high, an odd number across):
    // kept blocks are written in the input's own strips, so that they render exactly as the input.
    plan.rowsPerStrip = page.keepsYCbCrBlocks() ? page.storedRowsPerInputStrip() : rowsPerStrip(method, page);
    plan.stripsPerPlane = (page.storedRows() + plan.rowsPerStrip - 1) / plan.rowsPerStrip;
    return plan;
}

} // namespace nconvert

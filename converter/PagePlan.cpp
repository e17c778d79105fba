#include "PagePlan.h"

#include <tiff.h>

namespace nconvert {

PagePlan planPage(Method method, const PageLayout& page)
{
    PagePlan plan;
    plan.page = &page;
    StripFormat& format = plan.format;
    format.method = method;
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
    if (format.photometric == PHOTOMETRIC_MINISBLACK && format.samplesPerPixel > 1
        && format.extraSamples.empty())
        format.extraSamples.assign(format.samplesPerPixel - 1, EXTRASAMPLE_UNSPECIFIED);
    if (method == Method::LzwPredictor)
        format.predictor = naturalPredictor(page);
    plan.rowsPerStrip = rowsPerStrip(method, page);
    plan.stripsPerPlane = (page.storedRows() + plan.rowsPerStrip - 1) / plan.rowsPerStrip;
    return plan;
}

} // namespace nconvert

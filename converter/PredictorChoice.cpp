/*
 * Decides whether a page's strips are encoded with a predictor. LZW with a predictor trial-encodes
 * a leading sample of the page both ways and keeps whichever output is smaller. Deflate is handed
 * to chooseDeflatePredictor. Any other method keeps the format's own predictor.
 */
#include "PredictorChoice.h"

#include "DeflateCodec.h"
#include "LzwEncoder.h"
#include "Predictor.h"

#include <algorithm>
#include <tiff.h>

namespace nconvert {

namespace {

constexpr uint64_t kTrialBytes = 256ULL << 10;

uint16_t chooseLzwPredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows)
{
    const uint64_t rowBytes = std::max<uint64_t>(1, format.rowBytes());
    // The sample holds about 256 KiB of whole rows, capped at the page's rows and never fewer than
    // one. For example, rows of 3000 bytes give 262144 / 3000 = 87 rows; a row wider than 256 KiB
    // still gives one.
    const uint32_t sampleRows = uint32_t(std::clamp<uint64_t>(kTrialBytes / rowBytes, 1, rows));
    const uint64_t size = rowBytes * sampleRows;
    const auto predicted = predictedCopy(
        pixels, rowBytes, sampleRows, candidate, format.bitsPerSample, format.samplesPerPixel);
    // A tie keeps no predictor.
    return lzwEncode(predicted.get(), size).size() < lzwEncode(pixels, size).size()
        ? candidate
        : uint16_t(PREDICTOR_NONE);
}

} // namespace

bool choosesPredictor(Method method)
{
    return method == Method::Deflate || method == Method::LzwPredictor;
}

uint16_t choosePagePredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows)
{
    if (candidate == PREDICTOR_NONE)
        return PREDICTOR_NONE;
    if (format.method == Method::Deflate)
        return chooseDeflatePredictor(format, candidate, pixels, rows);
    if (format.method == Method::LzwPredictor)
        return chooseLzwPredictor(format, candidate, pixels, rows);
    return format.predictor;
}

} // namespace nconvert

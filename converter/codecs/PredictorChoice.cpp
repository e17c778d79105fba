/*
 * Decides per page whether a candidate predictor is worth using. choosePagePredictor samples rows
 * spread over the page, then lets Deflate's or LZW's chooser decide. The LZW chooser encodes the
 * same sample with and without the predictor and lets predictorPays compare the sizes.
 */
#include "codecs/PredictorChoice.h"

#include "codecs/DeflateCodec.h"
#include "codecs/LzwEncoder.h"
#include "codecs/Predictor.h"
#include "codecs/RowSample.h"

#include <algorithm>
#include <tiff.h>
#include <vector>

namespace nconvert {

namespace {

constexpr uint64_t kTrialBytes = 256ULL << 10;
// The predictor works row by row, so runs of rows show what it does as well as the rows in place would.
constexpr uint32_t kRunRows = 8;

uint16_t chooseLzwPredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows)
{
    const uint64_t rowBytes = std::max<uint64_t>(1, format.rowBytes());
    // At least one row and at most the given rows. Example: 3000-byte rows give 262144 / 3000 = 87
    // rows.
    const uint32_t sampleRows = uint32_t(std::clamp<uint64_t>(kTrialBytes / rowBytes, 1, rows));
    const uint64_t size = rowBytes * sampleRows;
    const auto predicted = predictedCopy(
        pixels, rowBytes, sampleRows, candidate, format.bitsPerSample, format.samplesPerPixel);
    return predictorPays(lzwEncode(predicted.get(), size).size(), lzwEncode(pixels, size).size())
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
    // Returns at once, with no trial encoding.
    if (candidate == PREDICTOR_NONE || rows == 0)
        return PREDICTOR_NONE;
    uint32_t sampleRows = 0;
    const std::vector<uint8_t> sample = spreadRows(format, pixels, rows, kTrialBytes, kRunRows, sampleRows);
    if (format.method == Method::Deflate)
        return chooseDeflatePredictor(format, candidate, sample.data(), sampleRows);
    if (format.method == Method::LzwPredictor)
        return chooseLzwPredictor(format, candidate, sample.data(), sampleRows);
    // Other methods keep the predictor the format already has.
    return format.predictor;
}

} // namespace nconvert

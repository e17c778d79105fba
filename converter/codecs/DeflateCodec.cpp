/*
 * Compresses one strip with libdeflate in zlib format, first passing it through a predictor unless
 * the predictor is none. chooseDeflatePredictor compresses a trial start of the page both ways at
 * one fixed level and keeps the candidate unless the plain result is clearly smaller. Compressors
 * are cached per thread and per level.
 */
#include "codecs/DeflateCodec.h"

#include "codecs/BoundedOutput.h"
#include "codecs/Predictor.h"
#include "common/Failure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <tiff.h>

namespace nconvert {

namespace {

static_assert(std::endian::native == std::endian::little, "the predictors assume a little-endian host");

constexpr uint64_t kTrialBytes = 256ULL << 10;
constexpr int kTrialLevel = 6; // close enough to the written level to rank the predictors alike

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

libdeflate_compressor* compressorFor(int level)
{
    // One slot per level from 0 to 12; at() throws std::out_of_range for any other level, and a
    // null allocation becomes Failure.
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, 13> compressors;
    auto& slot = compressors.at(size_t(level));
    if (!slot)
        slot.reset(libdeflate_alloc_compressor(level));
    if (!slot)
        throw Failure("out of memory");
    return slot.get();
}

std::vector<uint8_t> compress(const uint8_t* data, uint64_t size, int level)
{
    libdeflate_compressor* compressor = compressorFor(level);
    // The bound is libdeflate's worst case for this size, so encodeBounded returns only the bytes
    // actually written; libdeflate reports failure as zero.
    const size_t bound = libdeflate_zlib_compress_bound(compressor, size_t(size));
    return encodeBounded(bound, [&](uint8_t* out) {
        const size_t written = libdeflate_zlib_compress(compressor, data, size_t(size), out, bound);
        if (written == 0)
            throw Failure("encoder: Deflate failed");
        return out + written;
    });
}

std::vector<uint8_t> predictAndCompress(
    const StripFormat& format, uint16_t predictor, const uint8_t* pixels, uint32_t rows, int level)
{
    const uint64_t size = format.rowBytes() * rows;
    if (predictor == PREDICTOR_NONE)
        return compress(pixels, size, level);
    const auto work = predictedCopy(
        pixels, format.rowBytes(), rows, predictor, format.bitsPerSample, format.samplesPerPixel);
    return compress(work.get(), size, level);
}

} // namespace

std::vector<uint8_t> deflateStrip(const StripFormat& format, const uint8_t* pixels, uint32_t rows, int level)
{
    return predictAndCompress(format, format.predictor, pixels, rows, level);
}

bool predictorPays(uint64_t predictedBytes, uint64_t plainBytes)
{
    // Keeps the predictor unless plain is at least 2 % smaller: plain 98, predicted 100 gives 4900
    // >= 4900 (keep), plain 97 gives 4850 < 4900 (drop).
    return plainBytes * 50 >= predictedBytes * 49;
}

uint16_t chooseDeflatePredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows)
{
    // Example: rows of 3000 bytes give 262144 / 3000 = 87 trial rows, clamped to the strip's rows;
    // max(1, ...) avoids dividing by zero.
    const uint32_t sampleRows
        = uint32_t(std::clamp<uint64_t>(kTrialBytes / std::max<uint64_t>(1, format.rowBytes()), 1, rows));
    const auto plain = predictAndCompress(format, PREDICTOR_NONE, pixels, sampleRows, kTrialLevel);
    const auto predicted = predictAndCompress(format, candidate, pixels, sampleRows, kTrialLevel);
    return predictorPays(predicted.size(), plain.size()) ? candidate : uint16_t(PREDICTOR_NONE);
}

} // namespace nconvert

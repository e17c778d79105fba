#include "codecs/SmallestChoice.h"

#include "codecs/RowSample.h"
#include "codecs/StripEncoders.h"

#include <algorithm>
#include <tiff.h>

namespace nconvert {

namespace {

constexpr uint64_t kSampleBytes = 1ULL << 20; // every candidate
constexpr uint64_t kTrialBytes = 2ULL << 20; // the two best, when the sample finds them close
// A sample is made of about this many runs of rows, so that it sees the whole page. Runs of at least
// 4 rows keep what Deflate finds in the rows above; runs of up to 32 rows keep the seams between them
// (where CCITT G4 codes a row against one it did not follow in the page) a small share of the sample.
constexpr uint32_t kRuns = 8;
constexpr uint32_t kMinRunRows = 4;
constexpr uint32_t kMaxRunRows = 32;

uint32_t runRowsFor(const StripFormat& format, uint64_t maxBytes)
{
    const uint64_t sampleRows = maxBytes / std::max<uint64_t>(1, format.rowBytes());
    return uint32_t(std::clamp<uint64_t>(sampleRows / kRuns, kMinRunRows, kMaxRunRows));
}

// The encoded sizes of up to `maxBytes` of rows spread over the given ones under each of `candidates`:
// rows that fit are measured whole, and exactly.
std::vector<uint64_t> sampledSizes(const StripFormat& format, const std::vector<Encoding>& candidates,
    const uint8_t* pixels, uint32_t rows, uint64_t maxBytes)
{
    const bool whole = format.rowBytes() * rows <= maxBytes;
    uint32_t sampleRows = rows;
    const std::vector<uint8_t> sample = whole
        ? std::vector<uint8_t>()
        : spreadRows(format, pixels, rows, maxBytes, runRowsFor(format, maxBytes), sampleRows);
    std::vector<uint64_t> sizes;
    for (const Encoding& encoding : candidates) {
        const auto bytes
            = encodeStripBytes(withEncoding(format, encoding), whole ? pixels : sample.data(), sampleRows);
        sizes.push_back(bytes ? bytes->size() : UINT64_MAX);
    }
    return sizes;
}

// Two sizes close enough that a sample cannot tell which is smaller on the whole: within 3 %.
bool close(uint64_t smaller, uint64_t larger)
{
    return larger * 100 <= smaller * 103;
}

} // namespace

std::vector<Encoding> smallestCandidates(const PageLayout& page)
{
    std::vector<Encoding> candidates;
    if (page.isBilevel())
        candidates.push_back({ Method::CcittG4, PREDICTOR_NONE });
    const uint16_t predictor = naturalPredictor(page);
    for (const Method method : { Method::Lzw, Method::Deflate }) {
        if (predictor != PREDICTOR_NONE)
            candidates.push_back({ method, predictor });
        candidates.push_back({ method, PREDICTOR_NONE });
    }
    candidates.push_back({ Method::PackBits, PREDICTOR_NONE });
    return candidates;
}

StripFormat withEncoding(StripFormat format, const Encoding& encoding)
{
    format.method = encoding.method;
    format.predictor = encoding.predictor;
    return format;
}

Encoding chooseSmallest(
    const StripFormat& format, const std::vector<Encoding>& candidates, const uint8_t* pixels, uint32_t rows)
{
    if (candidates.size() < 2 || rows == 0)
        return candidates.front();
    const std::vector<uint64_t> sizes = sampledSizes(format, candidates, pixels, rows, kSampleBytes);
    std::vector<size_t> order(candidates.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    // Smallest first; on equal sizes the earlier candidate.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] < sizes[b]; });
    const std::vector<Encoding> best { candidates[order[0]], candidates[order[1]] };
    if (format.rowBytes() * rows <= kSampleBytes || !close(sizes[order[0]], sizes[order[1]]))
        return best[0];
    const std::vector<uint64_t> trial = sampledSizes(format, best, pixels, rows, kTrialBytes);
    return trial[1] < trial[0] ? best[1] : best[0];
}

} // namespace nconvert

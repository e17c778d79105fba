/*
 * Totals the bytes each page declares it decodes to, and separately the file ranges its strips or
 * tiles occupy, so that check can compare the two before anything is decoded. All arithmetic
 * saturates at UINT64_MAX instead of wrapping, so absurd declarations only push the total up.
 * Ranges are kept in a list that grows in place for chunks that follow each other, and is sorted
 * and coalesced when it gets large. distinctStoredBytes merges once more, so overlapping chunks
 * count only once.
 */
#include "input/DecodingBudget.h"

#include "common/Failure.h"
#include "common/Limits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nconvert {

namespace {

uint64_t saturatingProduct(std::initializer_list<uint64_t> factors)
{
    uint64_t product = 1;
    for (const uint64_t factor : factors) {
        if (__builtin_mul_overflow(product, factor, &product))
            return UINT64_MAX;
    }
    return product;
}

uint64_t saturatingSum(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// "6.0 GiB", "17.2 KiB", "512 bytes".
std::string sizeText(uint64_t bytes)
{
    static const char* const kUnits[] = { "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    double value = double(bytes) / 1024;
    size_t unit = 0;
    // Example: 6442450944 bytes gives 6291456 KiB, then 6144 MiB, then 6.0 GiB. The unit bound
    // keeps the index inside kUnits for the largest values.
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

// The bytes a page's strips or tiles decode to as stored (tiles with their padding).
uint64_t storedDecodedBytes(const PageLayout& page)
{
    // With separate planes, each sample has its own strips or tiles, so the whole layout counts
    // once per plane.
    const uint64_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
    if (!page.tiled)
        return saturatingProduct({ planes, page.height, page.inputPlaneRowBytes() });
    // Tiles round up at the right and bottom edges: width 1000 with 256-wide tiles gives 4 across,
    // padding included.
    const uint64_t across = (uint64_t(page.width) + page.tileWidth - 1) / page.tileWidth;
    const uint64_t down = (uint64_t(page.height) + page.tileHeight - 1) / page.tileHeight;
    return saturatingProduct({ planes, across, down, page.inputTileRowBytes(), page.tileHeight });
}

} // namespace

DecodingBudget::DecodingBudget(uint64_t fileSize)
    : m_fileSize(fileSize)
{
}

void DecodingBudget::addPage(TIFF* tif, const PageLayout& page)
{
    m_decoded = saturatingSum(m_decoded, storedDecodedBytes(page));
    const uint32_t chunks = page.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t index = 0; index < chunks; ++index) {
        const uint64_t first = TIFFGetStrileOffset(tif, index);
        // Ends are clipped to the file size, so a byte count reaching past the end counts only
        // what the file holds. An empty chunk, or one lying wholly outside the file, is skipped.
        const uint64_t end = std::min(saturatingSum(first, TIFFGetStrileByteCount(tif, index)), m_fileSize);
        if (first >= end)
            continue;
        // Chunks usually follow each other: one range grows instead of many being kept.
        if (!m_ranges.empty() && first <= m_ranges.back().second && first >= m_ranges.back().first) {
            m_ranges.back().second = std::max(m_ranges.back().second, end);
            continue;
        }
        m_ranges.emplace_back(first, end);
        // A merge happens only once the list has doubled past the last merged size plus 4096. This
        // keeps sorting rare while memory stays near the number of distinct ranges.
        if (m_ranges.size() > 2 * m_mergedCount + 4096)
            merge();
    }
}

void DecodingBudget::merge()
{
    std::sort(m_ranges.begin(), m_ranges.end());
    size_t kept = 0;
    for (size_t i = 0; i < m_ranges.size(); ++i) {
        // After sorting by start, a range that begins at or before the kept range's end joins it,
        // so [0,10) and [10,20) become [0,20).
        if (kept > 0 && m_ranges[i].first <= m_ranges[kept - 1].second)
            m_ranges[kept - 1].second = std::max(m_ranges[kept - 1].second, m_ranges[i].second);
        else
            m_ranges[kept++] = m_ranges[i];
    }
    m_ranges.resize(kept);
    m_mergedCount = kept;
}

uint64_t DecodingBudget::distinctStoredBytes()
{
    merge();
    uint64_t total = 0;
    for (const auto& [first, end] : m_ranges)
        total += end - first;
    return total;
}

void DecodingBudget::check(uint64_t allowance)
{
    const uint64_t stored = distinctStoredBytes();
    const uint64_t limit
        = saturatingSum(allowance, saturatingProduct({ stored, kDecodedBytesPerStoredByte }));
    if (m_decoded <= limit)
        return;
    throw Failure("cannot read input: its pages decode to " + sizeText(m_decoded) + ", more than the "
        + sizeText(limit) + " allowed for " + sizeText(stored) + " of stored pixel data ("
        + kDecodedAllowanceVariable + " raises the limit)");
}

uint64_t decodedBytesAllowance()
{
    const char* value = std::getenv(kDecodedAllowanceVariable);
    if (!value)
        return kDecodedBytesPerFile;
    char* end = nullptr;
    errno = 0;
    const unsigned long long gib = std::strtoull(value, &end, 10);
    // The first-character test refuses a leading sign or space, which strtoull would accept,
    // wrapping "-1" to a huge value. Trailing text, overflow and zero are refused as well.
    if (errno != 0 || end == value || *end != '\0' || *value < '0' || *value > '9' || gib == 0
        || gib > kMaxDecodedAllowanceGib)
        throw Failure(std::string(kDecodedAllowanceVariable) + " must be a whole number of GiB from 1 to "
                + std::to_string(kMaxDecodedAllowanceGib),
            ExitUsage);
    // Converts GiB to bytes: 4 becomes 4294967296.
    return uint64_t(gib) << 30;
}

} // namespace nconvert

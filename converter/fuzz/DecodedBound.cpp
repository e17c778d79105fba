/*
 * Checks a TIFF held in memory against the converter's bound on decoded bytes. It sums what each
 * page decodes to, as libtiff counts it, and collects the file ranges its strips and tiles store.
 * It then compares that sum with the allowance plus kDecodedBytesPerStoredByte times the distinct
 * stored bytes. decodedBytesOf gives one page's decoded size. distinctBytes merges the stored
 * ranges so that bytes shared by several chunks count once. Counting stops one page past the
 * converter's page limit.
 */
#include "DecodedBound.h"

#include "ReferenceTiff.h"
#include "common/Limits.h"
#include "input/DecodingBudget.h"

#include <algorithm>
#include <utility>

namespace fuzz {

namespace {

// Pages counted at most: the converter refuses more.
constexpr uint32_t kMostPages = nconvert::kMaxPages + 1;

uint64_t decodedBytesOf(TIFF* tif)
{
    // Tiles count whole, padding past the image edge included, so a tiled page is one tile size
    // per tile.
    if (TIFFIsTiled(tif))
        return uint64_t(std::max<int64_t>(0, TIFFTileSize64(tif))) * TIFFNumberOfTiles(tif);
    uint32_t height = 0;
    uint16_t samples = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // With separate planes the full-height strip size covers one sample, so it counts once per
    // sample; contiguous pages count it once.
    const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    return uint64_t(std::max<int64_t>(0, TIFFVStripSize64(tif, height))) * planes;
}

uint64_t distinctBytes(std::vector<std::pair<uint64_t, uint64_t>>& ranges)
{
    std::sort(ranges.begin(), ranges.end());
    uint64_t total = 0, covered = 0;
    for (const auto& [first, end] : ranges) {
        // A range that starts inside what is already covered adds only its part past `covered`;
        // e.g. (0,10) then (5,12) gives 10 + 2 = 12.
        const uint64_t from = std::max(first, covered);
        if (end > from)
            total += end - from;
        covered = std::max(covered, end);
    }
    return total;
}

} // namespace

std::optional<std::string> decodedBeyondBound(const std::vector<uint8_t>& file)
{
    MemoryTiff memory(file);
    TIFF* tif = memory.open("r");
    if (!tif)
        return std::nullopt;
    uint64_t decoded = 0;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    uint32_t pages = 0;
    do {
        decoded += decodedBytesOf(tif);
        const uint32_t chunks = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        for (uint32_t index = 0; index < chunks; ++index) {
            const uint64_t first = TIFFGetStrileOffset(tif, index);
            const uint64_t count = TIFFGetStrileByteCount(tif, index);
            // A chunk starting at or past the file's end stores nothing, and a byte count running
            // past the end is cut there.
            if (first < file.size())
                ranges.emplace_back(first, first + std::min<uint64_t>(count, file.size() - first));
        }
    } while (++pages < kMostPages && TIFFReadDirectory(tif));
    TIFFClose(tif);
    const uint64_t stored = distinctBytes(ranges);
    const uint64_t bound = nconvert::decodedBytesAllowance() + stored * nconvert::kDecodedBytesPerStoredByte;
    if (decoded <= bound)
        return std::nullopt;
    return "converted pages that decode to " + std::to_string(decoded) + " bytes from "
        + std::to_string(stored) + " stored bytes, beyond the bound of " + std::to_string(bound);
}

} // namespace fuzz

#pragma once

#include "common/Method.h"
#include "common/PageLayout.h"
#include "common/StripTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nconvert {

// How one page is written: the strip encoding and the strip layout. A tiled page is written in the
// input's tiles: each tile is encoded like a strip of tileWidth x tileHeight pixels (`rowsPerStrip`
// is the tile height), tiles counted as strips, row by row within each plane.
struct PagePlan {
    const PageLayout* page = nullptr;
    StripFormat format;
    // Method 9: `format` holds a placeholder until the page's first strip (or band of tiles) chooses the
    // method and predictor, before any strip is encoded.
    bool choosesEncoding = false;
    uint32_t rowsPerStrip = 1;
    uint32_t stripsPerPlane = 1;
    std::vector<uint8_t> jpegTables;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tilesAcross = 0;

    uint32_t stripCount() const { return stripsPerPlane * page->planes(); }
    uint32_t rowsInStrip(uint32_t stripInPlane) const
    {
        const uint32_t first = stripInPlane * rowsPerStrip;
        return std::min(rowsPerStrip, page->storedRows() - first);
    }
    // The RowsPerStrip tag: image rows, where a stored row may stand for several.
    uint32_t rowsPerStripTag() const
    {
        return uint32_t(
            std::min<uint64_t>(uint64_t(rowsPerStrip) * page->imageRowsPerStoredRow(), page->height));
    }
};

PagePlan planPage(Method method, const PageLayout& page);

// What was written for one page, to be checked against the file before it is kept.
struct WrittenPage {
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t compression = 1;
    uint16_t predictor = 1;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t planarConfig = 1;
    uint16_t photometric = 1;
    uint32_t rowsPerStrip = 1;
    std::vector<uint8_t> jpegTables;
    std::vector<uint64_t> stripSizes;
    std::vector<uint32_t> stripChecksums;
};

} // namespace nconvert

/*
 * Serves a tiled page's rows in order, plane by plane, through libtiff's tile decoder. Each plane
 * keeps a band one tile high. When a plane's band is used up, fillBand decodes every tile across
 * the band, one at a time, into a single tile buffer and copies each tile's rows into place in the
 * band's full-width rows. Planes advance independently but share that tile buffer.
 */
#include "common/Failure.h"
#include "input/RowSource.h"
#include "input/WholeDecode.h"

#include <algorithm>
#include <cstring>
#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Tiled pages: one row of tiles per plane is decoded into a band, and rows are served from it.
class TileSource final : public RowSource {
public:
    TileSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_tif(tif)
        , m_sink(sink)
        , m_page(page)
        , m_rowBytes(page.inputPlaneRowBytes())
    {
        // The tile must hold at least tileHeight rows of TIFFTileRowSize bytes, since fillBand
        // copies up to that many rows out of it.
        const tmsize_t tileBytes = TIFFTileSize(tif);
        m_tileRowBytes = TIFFTileRowSize(tif);
        if (tileBytes <= 0 || m_tileRowBytes <= 0
            || uint64_t(m_tileRowBytes) * page.tileHeight > uint64_t(tileBytes))
            fail("has an invalid tile size");
        m_tile.resize(size_t(tileBytes));
        const uint16_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
        m_bands.resize(planes);
        // Each band holds tileHeight full-width rows of one plane, so memory grows with page
        // width, not page height.
        for (Band& band : m_bands)
            band.rows.resize(size_t(m_rowBytes * page.tileHeight));
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        Band& band = m_bands.at(plane);
        for (uint32_t i = 0; i < rows; ++i) {
            // A band is refilled starting at the plane's next row once that row lies past it; rows
            // are only served forward.
            if (band.nextRow >= band.firstRow + band.rowCount)
                fillBand(plane, band, band.nextRow);
            std::memcpy(target + uint64_t(i) * m_rowBytes,
                band.rows.data() + uint64_t(band.nextRow - band.firstRow) * m_rowBytes, m_rowBytes);
            ++band.nextRow;
        }
    }

private:
    struct Band {
        std::vector<uint8_t> rows;
        uint32_t firstRow = 0;
        uint32_t rowCount = 0;
        uint32_t nextRow = 0;
    };

    [[noreturn]] void fail(const std::string& why) const
    {
        m_sink.throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
        throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " " + why);
    }

    void fillBand(uint16_t plane, Band& band, uint32_t firstRow)
    {
        // Asking for rows past the page's last row fails here, before any tile below the page is
        // decoded.
        if (firstRow >= m_page.height)
            fail("has fewer rows than asked for");
        band.firstRow = firstRow;
        // The last band is clipped to the page: a height of 100 with tiles 64 high gives bands of
        // 64 and 36 rows.
        band.rowCount = std::min(m_page.tileHeight, m_page.height - firstRow);
        const uint64_t bitsPerPixel = uint64_t(m_page.bitsPerSample)
            * (m_page.planarConfig == PLANARCONFIG_SEPARATE ? 1 : m_page.samplesPerPixel);
        for (uint32_t x = 0; x < m_page.width; x += m_page.tileWidth) {
            // For separate planes, the plane number selects that plane's tile at this position.
            const ttile_t tile = TIFFComputeTile(m_tif, x, firstRow, 0, plane);
            decodeWhole(m_tif, m_sink, m_page, ChunkKind::Tile, tile, m_tile.data(), m_tile.size());
            // Tile columns are placed by bit position. With 8-bit RGB and tiles 64 wide, the
            // column at x = 64 starts at byte 64 × 24 / 8 = 192.
            const uint64_t offset = uint64_t(x) * bitsPerPixel / 8;
            // The right-most tile is cut at the row's end. A page 100 pixels wide of 8-bit RGB has
            // 300-byte rows, so the column at byte 192 copies 108 of its 192 bytes.
            const uint64_t bytes = std::min<uint64_t>(uint64_t(m_tileRowBytes), m_rowBytes - offset);
            for (uint32_t row = 0; row < band.rowCount; ++row)
                std::memcpy(band.rows.data() + row * m_rowBytes + offset,
                    m_tile.data() + row * uint64_t(m_tileRowBytes), bytes);
        }
    }

    TIFF* m_tif;
    Diagnostics& m_sink;
    const PageLayout& m_page;
    uint64_t m_rowBytes;
    tmsize_t m_tileRowBytes = 0;
    std::vector<uint8_t> m_tile;
    std::vector<Band> m_bands;
};

} // namespace

std::unique_ptr<RowSource> makeTileSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    return std::make_unique<TileSource>(tif, sink, page);
}

} // namespace nconvert

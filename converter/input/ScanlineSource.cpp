#include "common/Failure.h"
#include "common/Limits.h"
#include "input/RowSource.h"
#include "input/WholeDecode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Strip-organised pages read on the calling thread: every strip is decoded whole (so that damage after
// its last row is seen as libtiff's strip reader sees it) and its rows are handed out in order. Separate
// planes each get a handle and a strip of their own. Large strips of codecs whose row reading gives the
// same verdict as their strip reading are read row by row, so that memory stays small.
class ScanlineSource final : public RowSource {
public:
    ScanlineSource(InputHandlePool& handles, TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_page(page)
        , m_rowBytes(page.inputPlaneRowBytes())
    {
        const uint16_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        m_rowsPerStrip = std::max<uint32_t>(1, std::min(rowsPerStrip, page.height));
        m_stripsPerPlane = page.height == 0 ? 0 : (page.height + m_rowsPerStrip - 1) / m_rowsPerStrip;
        const tmsize_t scanline = TIFFScanlineSize(tif);
        if (scanline <= 0 || uint64_t(scanline) != m_rowBytes)
            fail(sink, "has an unexpected row size");
        if (uint64_t(TIFFNumberOfStrips(tif)) != uint64_t(m_stripsPerPlane) * planes)
            fail(sink, "has an invalid strip layout");
        const uint64_t heldBytes = uint64_t(m_rowsPerStrip) * m_rowBytes * planes;
        // PackBits strips beyond the whole-decode cap are still read by rows; one whose runs cross a
        // row's end is then refused for its size (readRows), never read otherwise than decoded whole.
        m_packBitsByRows = page.compression == COMPRESSION_PACKBITS && heldBytes > kMaxTileBytes;
        m_byRows
            = (readsRowsLikeWholeChunks(page.compression) && heldBytes > kMaxStripBytes) || m_packBitsByRows;
        if (heldBytes > kMaxTileBytes && !m_byRows)
            fail(sink, "has strips too large to decode whole");
        m_leases.reserve(planes);
        m_planes.push_back(PlaneCursor { tif, &sink, 0, 0, 0, nullptr });
        for (uint16_t plane = 1; plane < planes; ++plane) {
            m_leases.push_back(handles.borrow(page.directoryOffset, false));
            InputHandlePool::Handle& handle = *m_leases.back();
            m_planes.push_back(PlaneCursor { handle.tif.get(), &handle.sink, 0, 0, 0, nullptr });
        }
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        PlaneCursor& cursor = m_planes.at(plane);
        if (rows > m_page.height - cursor.nextRow)
            fail(*cursor.sink, "has fewer rows than asked for");
        if (m_byRows) {
            readRows(plane, cursor, rows, target);
            return;
        }
        for (uint32_t i = 0; i < rows; ++i, ++cursor.nextRow) {
            if (cursor.nextRow >= cursor.stripFirst + cursor.stripRows)
                loadStrip(plane, cursor);
            std::memcpy(target + uint64_t(i) * m_rowBytes,
                cursor.strip.get() + uint64_t(cursor.nextRow - cursor.stripFirst) * m_rowBytes, m_rowBytes);
        }
    }

private:
    struct PlaneCursor {
        TIFF* tif;
        Diagnostics* sink;
        uint32_t nextRow = 0;
        uint32_t stripFirst = 0;
        uint32_t stripRows = 0;
        std::unique_ptr<uint8_t[]> strip;
    };

    [[noreturn]] void fail(Diagnostics& sink, const std::string& why) const
    {
        sink.throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
        throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " " + why);
    }

    void loadStrip(uint16_t plane, PlaneCursor& cursor)
    {
        const uint32_t strip = cursor.nextRow / m_rowsPerStrip;
        if (!cursor.strip)
            cursor.strip = std::make_unique_for_overwrite<uint8_t[]>(uint64_t(m_rowsPerStrip) * m_rowBytes);
        cursor.stripFirst = strip * m_rowsPerStrip;
        cursor.stripRows = std::min(m_rowsPerStrip, m_page.height - cursor.stripFirst);
        decodeWhole(cursor.tif, *cursor.sink, m_page, ChunkKind::Strip, plane * m_stripsPerPlane + strip,
            cursor.strip.get(), uint64_t(cursor.stripRows) * m_rowBytes);
    }

    void readRows(uint16_t plane, PlaneCursor& cursor, uint32_t rows, uint8_t* target)
    {
        std::memset(target, 0, size_t(uint64_t(rows) * m_rowBytes));
        for (uint32_t i = 0; i < rows; ++i, ++cursor.nextRow) {
            const int ok
                = TIFFReadScanline(cursor.tif, target + uint64_t(i) * m_rowBytes, cursor.nextRow, plane);
            if ((ok != 1 || cursor.sink->failed()) && m_packBitsByRows)
                throw Failure("cannot read input: page " + std::to_string(m_page.index + 1)
                    + " is damaged, or has PackBits runs across rows in strips too large to decode whole");
            if (ok != 1 || cursor.sink->failed())
                fail(*cursor.sink, "is damaged");
        }
    }

    const PageLayout& m_page;
    uint64_t m_rowBytes;
    uint32_t m_rowsPerStrip = 1;
    uint32_t m_stripsPerPlane = 0;
    bool m_byRows = false;
    bool m_packBitsByRows = false;
    std::vector<InputHandlePool::Lease> m_leases;
    std::vector<PlaneCursor> m_planes;
};

} // namespace

std::unique_ptr<RowSource> makeScanlineSource(
    InputHandlePool& handles, TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    return std::make_unique<ScanlineSource>(handles, tif, sink, page);
}

} // namespace nconvert

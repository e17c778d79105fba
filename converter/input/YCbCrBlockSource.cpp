/*
 * Serves the rows of a subsampled YCbCr page as stored, one block row at a time, by decoding whole
 * input strips through decodeWhole. read() walks the page forward from m_nextRow: when a request
 * starts at a strip boundary and covers that whole strip, the strip is decoded straight into the
 * caller's buffer; otherwise it is decoded once into m_strip and rows are copied out of it. Rows
 * must be asked for in order, because the source keeps only its position and one cached strip.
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

// Subsampled YCbCr kept as stored: each input strip is decoded whole by libtiff (its block rows, Cb
// and Cr untouched) and served one block row at a time. The output keeps the input's strips, so a
// whole strip asked for at once is decoded straight into the caller's buffer.
class YCbCrBlockSource final : public RowSource {
public:
    YCbCrBlockSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_tif(tif)
        , m_sink(sink)
        , m_page(page)
        , m_rowBytes(page.rowBytes())
        , m_blockRowsPerStrip(page.storedRowsPerInputStrip())
    {
        // read() divides by this count, so a layout with no block rows per strip is refused here.
        if (m_blockRowsPerStrip == 0)
            fail("has an invalid strip layout");
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        if (plane != 0)
            fail("has no such plane");
        for (uint32_t i = 0; i < rows;) {
            // Example with 8 block rows per strip, m_nextRow 16 and 10 rows asked: strip 2 starts
            // at 16 and 10 >= 8, so it is decoded into the target directly. The remaining 2 rows
            // start at 24, past the empty cache, so loadStrip(3) runs and they are copied from it.
            const bool stripStart = m_nextRow % m_blockRowsPerStrip == 0;
            const uint32_t stripRows = rowsOfStrip(m_nextRow / m_blockRowsPerStrip);
            uint8_t* out = target + uint64_t(i) * m_rowBytes;
            if (stripStart && rows - i >= stripRows) {
                decodeStrip(m_nextRow / m_blockRowsPerStrip, out, stripRows);
                m_nextRow += stripRows;
                i += stripRows;
                continue;
            }
            // The cache holds rows m_stripFirst up to m_stripFirst + m_stripRows and starts empty
            // (0, 0). Rows only advance, so a row past its end needs the next strip.
            if (m_nextRow >= m_stripFirst + m_stripRows)
                loadStrip(m_nextRow / m_blockRowsPerStrip);
            std::memcpy(out, m_strip.data() + uint64_t(m_nextRow - m_stripFirst) * m_rowBytes, m_rowBytes);
            ++m_nextRow;
            ++i;
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        // The sink may throw first with what it has collected; otherwise the message names the
        // page counted from 1, then the reason.
        m_sink.throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
        throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " " + why);
    }

    uint32_t rowsOfStrip(uint32_t strip) const
    {
        const uint64_t first = uint64_t(strip) * m_blockRowsPerStrip;
        if (first >= m_page.storedRows())
            fail("has fewer rows than asked for");
        // The last strip may be short: 10 stored rows at 4 per strip give strip 2 min(4, 10 - 8) =
        // 2 rows.
        return uint32_t(std::min<uint64_t>(m_blockRowsPerStrip, m_page.storedRows() - first));
    }

    void decodeStrip(uint32_t strip, uint8_t* target, uint32_t rows)
    {
        decodeWhole(m_tif, m_sink, m_page, ChunkKind::Strip, strip, target, uint64_t(rows) * m_rowBytes);
    }

    void loadStrip(uint32_t strip)
    {
        m_stripFirst = strip * m_blockRowsPerStrip;
        m_stripRows = rowsOfStrip(strip);
        m_strip.resize(size_t(uint64_t(m_stripRows) * m_rowBytes));
        decodeStrip(strip, m_strip.data(), m_stripRows);
    }

    TIFF* m_tif;
    Diagnostics& m_sink;
    const PageLayout& m_page;
    uint64_t m_rowBytes;
    uint32_t m_blockRowsPerStrip;
    uint32_t m_nextRow = 0;
    uint32_t m_stripFirst = 0;
    uint32_t m_stripRows = 0;
    std::vector<uint8_t> m_strip;
};

} // namespace

std::unique_ptr<RowSource> makeYCbCrBlockSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    return std::make_unique<YCbCrBlockSource>(tif, sink, page);
}

} // namespace nconvert

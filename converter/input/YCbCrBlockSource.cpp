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
// and Cr untouched) and served one block row at a time.
class YCbCrBlockSource final : public RowSource {
public:
    YCbCrBlockSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_tif(tif)
        , m_sink(sink)
        , m_page(page)
        , m_rowBytes(page.rowBytes())
    {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::min(rowsPerStrip, page.height);
        m_blockRowsPerStrip = rowsPerStrip == page.height ? page.storedRows() : rowsPerStrip / page.ycbcrSubV;
        if (m_blockRowsPerStrip == 0)
            fail("has an invalid strip layout");
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        if (plane != 0)
            fail("has no such plane");
        for (uint32_t i = 0; i < rows; ++i) {
            if (m_nextRow >= m_stripFirst + m_stripRows)
                loadStrip(m_nextRow / m_blockRowsPerStrip);
            std::memcpy(target + uint64_t(i) * m_rowBytes,
                m_strip.data() + uint64_t(m_nextRow - m_stripFirst) * m_rowBytes, m_rowBytes);
            ++m_nextRow;
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        m_sink.throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
        throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " " + why);
    }

    void loadStrip(uint32_t strip)
    {
        m_stripFirst = strip * m_blockRowsPerStrip;
        if (m_stripFirst >= m_page.storedRows())
            fail("has fewer rows than asked for");
        m_stripRows = std::min(m_blockRowsPerStrip, m_page.storedRows() - m_stripFirst);
        const uint64_t bytes = uint64_t(m_stripRows) * m_rowBytes;
        m_strip.resize(size_t(bytes));
        decodeWhole(m_tif, m_sink, m_page, ChunkKind::Strip, strip, m_strip.data(), bytes);
    }

    TIFF* m_tif;
    Diagnostics& m_sink;
    const PageLayout& m_page;
    uint64_t m_rowBytes;
    uint32_t m_blockRowsPerStrip = 1;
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

/*
 * Decodes a page through libtiff's TIFFRGBAImage, a band of whole rows at a time, into a 32-bit
 * raster. Each pixel is unpacked into one grey byte or three RGB bytes of the output row. The
 * constructor checks every chunk and begins the image, and read then walks the rows in order,
 * refilling the band as it runs out.
 */
#include "common/Failure.h"
#include "common/Limits.h"
#include "input/RowSource.h"
#include "input/WholeDecode.h"

#include <algorithm>
#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Subsampled YCbCr and old-style JPEG pages: libtiff's RGBA interface does the colour
// conversion and upsampling. Only used for 8-bit samples, so no depth is lost.
class RgbaSource final : public RowSource {
public:
    RgbaSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_sink(sink)
        , m_page(page)
    {
        // This check runs in the constructor, before TIFFRGBAImageBegin, so it comes before any
        // row is handed out.
        checkEveryChunkDecodes(tif, sink, page);
        char message[1024] = {};
        // A diagnostic in the sink fails the page even when libtiff reports success.
        if (!TIFFRGBAImageBegin(&m_image, tif, 0, message) || sink.failed())
            fail(message);
        // The flag is set only after a successful begin, so the destructor ends only an image that
        // was begun.
        m_begun = true;
        m_image.req_orientation = m_image.orientation; // rows stay in file order; the tag is copied
        m_bandRows = chooseBandRows(tif);
        m_raster.resize(size_t(m_bandRows) * page.width);
    }

    ~RgbaSource() override
    {
        if (m_begun)
            TIFFRGBAImageEnd(&m_image);
    }

    // The plane is ignored because RGBA output is always contiguous. Rows are handed out in order,
    // and each call carries on from m_nextRow.
    void read(uint16_t, uint32_t rows, uint8_t* target) override
    {
        const uint16_t samples = m_page.outSamplesPerPixel;
        for (uint32_t i = 0; i < rows; ++i, ++m_nextRow) {
            // m_bandCount starts at 0, so the first row asked for fills the first band.
            if (m_nextRow >= m_bandFirst + m_bandCount)
                fillBand();
            const uint32_t* pixel = m_raster.data() + uint64_t(m_nextRow - m_bandFirst) * m_page.width;
            uint8_t* out = target + uint64_t(i) * m_page.width * samples;
            for (uint32_t x = 0; x < m_page.width; ++x, ++pixel) {
                *out++ = uint8_t(TIFFGetR(*pixel));
                if (samples == 3) {
                    *out++ = uint8_t(TIFFGetG(*pixel));
                    *out++ = uint8_t(TIFFGetB(*pixel));
                }
            }
        }
    }

private:
    uint32_t chooseBandRows(TIFF* tif) const
    {
        // Tiled pages use one tile's height; strip pages use at least 64 rows or a whole strip.
        // The result is then capped by kMaxBandBytes at 4 bytes per pixel and by the page height.
        // For example, 16 rows per strip give 64 rows, and 200 give 200 unless the cap is lower.
        uint32_t rows = m_page.tiled ? m_page.tileHeight : 64;
        uint32_t rowsPerStrip = 0;
        if (!m_page.tiled && TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip))
            rows = std::max<uint32_t>(rows, std::min(rowsPerStrip, m_page.height));
        // The cap is at least one row, even when a single row exceeds kMaxBandBytes.
        const uint64_t cap = std::max<uint64_t>(1, kMaxBandBytes / (uint64_t(m_page.width) * 4));
        return uint32_t(std::min<uint64_t>({ rows, cap, m_page.height }));
    }

    void fillBand()
    {
        if (m_nextRow >= m_page.height)
            fail("has fewer rows than asked for");
        m_bandFirst = m_nextRow;
        m_bandCount = std::min(m_bandRows, m_page.height - m_bandFirst);
        // libtiff fills m_bandCount rows of m_page.width pixels, starting at page row m_bandFirst
        // and the first column.
        m_image.row_offset = int(m_bandFirst);
        m_image.col_offset = 0;
        // Cleared for every band: nothing of an earlier band can stand in for what libtiff writes now.
        std::fill(m_raster.begin(), m_raster.end(), 0);
        if (!TIFFRGBAImageGet(&m_image, m_raster.data(), m_page.width, m_bandCount) || m_sink.failed())
            fail("is damaged");
    }

    [[noreturn]] void fail(const std::string& why) const
    {
        // A diagnostic from libtiff, if there is one, takes precedence over the generic reason.
        m_sink.throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
        throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " " + why);
    }

    Diagnostics& m_sink;
    const PageLayout& m_page;
    TIFFRGBAImage m_image {};
    bool m_begun = false;
    uint32_t m_bandRows = 1;
    uint32_t m_bandFirst = 0;
    uint32_t m_bandCount = 0;
    uint32_t m_nextRow = 0;
    std::vector<uint32_t> m_raster;
};

} // namespace

std::unique_ptr<RowSource> makeRgbaSource(TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    return std::make_unique<RgbaSource>(tif, sink, page);
}

} // namespace nconvert

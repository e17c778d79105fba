/*
 * Wraps a source that yields one plane at a time and produces whole-pixel rows. For each output
 * row it reads one row of every plane into a scratch buffer, then copies sample by sample into
 * pixel order.
 */
#include "common/Failure.h"
#include "input/RowSource.h"

#include <cstring>
#include <vector>

namespace nconvert {

namespace {

// Separate planes handed out as contiguous pixels (for JPEG output, which needs them so).
class InterleavingSource final : public RowSource {
public:
    InterleavingSource(std::unique_ptr<RowSource> planes, const PageLayout& page)
        : m_planes(std::move(planes))
        , m_page(page)
    {
        // Samples are copied as whole bytes, so sample widths that are not a multiple of 8 bits
        // are refused.
        if (page.bitsPerSample % 8 != 0)
            throw Failure("cannot read input: page " + std::to_string(page.index + 1)
                + " has separate planes of an odd sample width");
        // The scratch buffer holds one row of each plane, back to back.
        m_planeRow.resize(page.samplesPerPixel * page.inputPlaneRowBytes());
    }

    // The plane argument is ignored, because each call yields every plane interleaved.
    void read(uint16_t, uint32_t rows, uint8_t* target) override
    {
        const uint64_t planeBytes = m_page.inputPlaneRowBytes();
        const uint64_t sampleBytes = m_page.bitsPerSample / 8;
        const uint16_t samples = m_page.samplesPerPixel;
        for (uint32_t i = 0; i < rows; ++i) {
            for (uint16_t plane = 0; plane < samples; ++plane)
                m_planes->read(plane, 1, m_planeRow.data() + plane * planeBytes);
            uint8_t* out = target + uint64_t(i) * m_page.rowBytes();
            for (uint32_t x = 0; x < m_page.width; ++x) {
                for (uint16_t plane = 0; plane < samples; ++plane) {
                    // Example with 3 planes of 8-bit samples: pixel x takes byte x of plane 0,
                    // then of plane 1, then of plane 2.
                    std::memcpy(out, m_planeRow.data() + plane * planeBytes + x * sampleBytes, sampleBytes);
                    out += sampleBytes;
                }
            }
        }
    }

private:
    std::unique_ptr<RowSource> m_planes;
    const PageLayout& m_page;
    std::vector<uint8_t> m_planeRow;
};

} // namespace

std::unique_ptr<RowSource> makeInterleavingSource(std::unique_ptr<RowSource> planes, const PageLayout& page)
{
    return std::make_unique<InterleavingSource>(std::move(planes), page);
}

} // namespace nconvert

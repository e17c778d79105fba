/*
 * Serves the rows of a page whose pixels were already decoded into one shared buffer, copying them
 * out in order from a cursor that only moves forward. The page layout is held by reference, so it
 * must outlive the source.
 */
#include "common/Failure.h"
#include "input/RowSource.h"

#include <cstring>

namespace nconvert {

namespace {

// Rows of a page decoded beforehand, handed out in order.
class DecodedPageSource final : public RowSource {
public:
    DecodedPageSource(const PageLayout& page, std::shared_ptr<const uint8_t[]> pixels)
        : m_page(page)
        , m_pixels(std::move(pixels))
    {
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        // Only plane 0 exists here. The rows left are compared by subtraction so that a huge
        // request cannot overflow: with height 100 and 90 rows read, a request for 20 rows fails.
        if (plane != 0 || rows > m_page.height - m_row)
            throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " ends early");
        const uint64_t rowBytes = m_page.rowBytes();
        std::memcpy(target, m_pixels.get() + m_row * rowBytes, rows * rowBytes);
        m_row += rows;
    }

private:
    const PageLayout& m_page;
    std::shared_ptr<const uint8_t[]> m_pixels;
    uint64_t m_row = 0;
};

} // namespace

std::unique_ptr<RowSource> makeDecodedPageSource(
    const PageLayout& page, std::shared_ptr<const uint8_t[]> pixels)
{
    return std::make_unique<DecodedPageSource>(page, std::move(pixels));
}

} // namespace nconvert

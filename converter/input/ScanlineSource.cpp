#include "common/Failure.h"
#include "input/RowSource.h"

#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Strip-organised pages: libtiff decodes row by row. Separate planes each get a handle of their own,
// so every plane is read front to back exactly once.
class ScanlineSource final : public RowSource {
public:
    ScanlineSource(InputHandlePool& handles, TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_page(page)
    {
        const uint16_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
        m_leases.reserve(planes);
        m_planes.push_back({ tif, &sink, 0 });
        for (uint16_t plane = 1; plane < planes; ++plane) {
            m_leases.push_back(handles.borrow(page.directoryOffset, false));
            InputHandlePool::Handle& handle = *m_leases.back();
            m_planes.push_back({ handle.tif.get(), &handle.sink, 0 });
        }
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        PlaneCursor& cursor = m_planes.at(plane);
        const tmsize_t rowBytes = TIFFScanlineSize(cursor.tif);
        if (rowBytes <= 0 || uint64_t(rowBytes) != m_page.inputPlaneRowBytes())
            throw Failure(
                "cannot read input: unexpected row size on page " + std::to_string(m_page.index + 1));
        for (uint32_t i = 0; i < rows; ++i) {
            const int ok = TIFFReadScanline(
                cursor.tif, target + uint64_t(i) * uint64_t(rowBytes), cursor.nextRow, plane);
            ++cursor.nextRow;
            if (ok != 1 || cursor.sink->failed()) {
                cursor.sink->throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
                throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " is damaged");
            }
        }
    }

private:
    struct PlaneCursor {
        TIFF* tif;
        Diagnostics* sink;
        uint32_t nextRow;
    };

    const PageLayout& m_page;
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

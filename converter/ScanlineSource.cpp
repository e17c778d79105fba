/*
 * Reads strip-organised pages row by row through libtiff's scanline interface. Plane 0 uses the
 * caller's handle and sink. Each further plane of a separately planed page opens its own handle on
 * the same directory and keeps its own next-row counter, so each plane is read strictly in row
 * order. Each plane's rows must therefore be asked for in order.
 */
#include "Failure.h"
#include "RowSource.h"

#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Strip-organised pages: libtiff decodes row by row (reading big strips in chunks). Separate
// planes each get a handle of their own, so every plane is read front to back exactly once.
class ScanlineSource final : public RowSource {
public:
    ScanlineSource(const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page)
        : m_page(page)
    {
        // A contiguous page has a single plane, so no extra handle is opened.
        const uint16_t planes = page.planarConfig == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
        m_planes.push_back({ tif, &sink, 0 });
        for (uint16_t plane = 1; plane < planes; ++plane)
            m_planes.push_back(openPlaneHandle(input));
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        PlaneCursor& cursor = m_planes.at(plane);
        const tmsize_t rowBytes = TIFFScanlineSize(cursor.tif);
        // The row size libtiff reports must match the layout's, because callers size `target` from
        // the layout.
        if (rowBytes <= 0 || uint64_t(rowBytes) != m_page.inputPlaneRowBytes())
            throw Failure(
                "cannot read input: unexpected row size on page " + std::to_string(m_page.index + 1));
        for (uint32_t i = 0; i < rows; ++i) {
            // Each row lands at i times rowBytes in `target`, and libtiff is given the plane's
            // next sequential row.
            const int ok = TIFFReadScanline(
                cursor.tif, target + uint64_t(i) * uint64_t(rowBytes), cursor.nextRow, plane);
            ++cursor.nextRow;
            if (ok != 1 || cursor.sink->failed()) {
                // A recorded libtiff diagnostic is reported in preference to the generic "damaged"
                // message.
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

    // Opens another handle on the input with a sink of its own, then moves it to this page's
    // directory by its offset.
    PlaneCursor openPlaneHandle(const InputFile& input)
    {
        auto sink = std::make_unique<Diagnostics>();
        TiffHandle handle = input.open(*sink);
        if (!TIFFSetSubDirectory(handle.get(), m_page.directoryOffset) || sink->failed()) {
            sink->throwIfFailed("cannot read input: page " + std::to_string(m_page.index + 1));
            throw Failure("cannot read input: page " + std::to_string(m_page.index + 1));
        }
        sink->setPhase(Diagnostics::Phase::Pixels);
        PlaneCursor cursor { handle.get(), sink.get(), 0 };
        // Each sink is held through a unique_ptr, so the raw pointer stored in the cursor stays
        // valid when the vector grows.
        m_ownedSinks.push_back(std::move(sink));
        m_ownedHandles.push_back(std::move(handle));
        return cursor;
    }

    // A reference only: the PageLayout must outlive this source.
    const PageLayout& m_page;
    // Handles are declared after their sinks, so they close first.
    std::vector<std::unique_ptr<Diagnostics>> m_ownedSinks;
    std::vector<TiffHandle> m_ownedHandles;
    std::vector<PlaneCursor> m_planes;
};

} // namespace

std::unique_ptr<RowSource> makeScanlineSource(
    const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    return std::make_unique<ScanlineSource>(input, tif, sink, page);
}

} // namespace nconvert

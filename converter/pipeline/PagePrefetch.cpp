/*
 * Decodes single-strip pages on the worker pool up to two pages ahead of the page being converted,
 * and also encodes them there when the page's tags do not depend on its pixels. take() submits
 * each page not yet looked at, up to index plus two, that is worth decoding whole. It then waits
 * for the asked page's future, if there is one, and removes it from the map. A page that was not
 * submitted comes back empty and is read the usual way.
 */
#include "pipeline/PagePrefetch.h"

#include "check/StripCodec.h"
#include "codecs/PredictorChoice.h"
#include "common/Failure.h"
#include "common/PagePlan.h"
#include "input/WholeDecode.h"

#include <tiffio.h>

namespace nconvert {

namespace {

constexpr size_t kPagesAhead = 2;
constexpr uint64_t kMaxPageBytes = 8ULL << 20;

using Pixels = std::shared_ptr<uint8_t[]>;

// The page's one strip as libtiff decodes it, with the handle that read it; empty when the strip does
// not hold the page exactly or does not decode.
PrefetchedPage decodeWhole(InputHandlePool& handles, const PageLayout& layout)
{
    InputHandlePool::Lease handle = handles.borrow(layout.directoryOffset, false);
    TIFF* tif = handle->tif.get();
    const uint64_t bytes = layout.rowBytes() * layout.height;
    // Only a single strip holding exactly the page's rows, each of rowBytes bytes, is taken;
    // anything else returns empty.
    if (TIFFNumberOfStrips(tif) != 1 || TIFFScanlineSize64(tif) != layout.rowBytes()
        || TIFFStripSize64(tif) != bytes)
        return {};
    Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(bytes);
    try {
        decodeWhole(tif, handle->sink, layout, ChunkKind::Strip, 0, pixels.get(), bytes);
    } catch (const Failure&) {
        return {}; // the page's own reading refuses it with the reason
    }
    return { std::move(pixels), std::nullopt, std::move(handle) };
}

EncodedStrip encodeWhole(const PagePlan& plan, Pixels pixels)
{
    const uint32_t rows = plan.page->height;
    // Row padding is cleared before storing or encoding, as on the strip path.
    clearRowPadding(pixels.get(), plan.format, rows);
    if (plan.format.method == Method::None)
        return storeUncompressed(std::move(pixels), plan.format.rowBytes() * rows);
    return encodeStrip(plan.format, pixels.get(), rows);
}

} // namespace

PagePrefetch::PagePrefetch(
    const std::vector<PageLayout>& pages, Method method, WorkerPool& pool, InputHandlePool& handles)
    : m_pages(pages)
    , m_method(method)
    , m_pool(pool)
    , m_handles(handles)
{
}

bool PagePrefetch::encodedAhead(Method method, const PageLayout& page)
{
    // LZW+predictor and Deflate pick the predictor from the pixels, method 9 the compression too, and the
    // page's tags must say which.
    const bool tagsKnown = method != Method::Smallest
        && (!choosesPredictor(method) || naturalPredictor(page) == PREDICTOR_NONE);
    return tagsKnown && planPage(method, page).stripCount() == 1;
}

bool PagePrefetch::worthDecodingWhole(const PageLayout& page) const
{
    // A file of one page is never prefetched. Beyond that, the page must be read by scanlines,
    // contiguous in and out, not converted from JPEG to RGB, not old-style JPEG, with equal input
    // and output row sizes, not empty, and at most 8 MiB decoded.
    return m_pages.size() > 1 && page.readMode == ReadMode::Scanlines
        && page.planarConfig == PLANARCONFIG_CONTIG && page.outPlanarConfig == PLANARCONFIG_CONTIG
        && !page.jpegToRgb && page.compression != COMPRESSION_OJPEG
        && page.rowBytes() == page.inputPlaneRowBytes() && page.height > 0
        && page.rowBytes() * page.height <= kMaxPageBytes;
}

std::future<PrefetchedPage> PagePrefetch::submit(const PageLayout& page)
{
    // Pointers are captured, so the page list and the handle pool must outlive every submitted
    // job.
    InputHandlePool* handles = &m_handles;
    const PageLayout* layout = &page;
    const Method method = m_method;
    return m_pool.submit([handles, layout, method]() -> PrefetchedPage {
        PrefetchedPage page = decodeWhole(*handles, *layout);
        if (page.pixels && encodedAhead(method, *layout))
            page.strip = encodeWhole(planPage(method, *layout), std::move(page.pixels));
        return page;
    });
}

PrefetchedPage PagePrefetch::take(size_t index)
{
    // Example: take(0) submits the eligible pages among 0 to 2; take(1) then looks only at page 3,
    // since m_next is already past 0 to 2.
    for (; m_next < m_pages.size() && m_next <= index + kPagesAhead; ++m_next) {
        if (worthDecodingWhole(m_pages[m_next]))
            m_ahead.emplace(m_next, submit(m_pages[m_next]));
    }
    const auto found = m_ahead.find(index);
    if (found == m_ahead.end())
        return {};
    // get() waits for that page's worker and rethrows what the job threw, such as an encoding
    // failure.
    PrefetchedPage page = found->second.get();
    m_ahead.erase(found);
    return page;
}

} // namespace nconvert

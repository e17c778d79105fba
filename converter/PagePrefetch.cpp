/*
 * Decodes small single-strip pages on the pool ahead of their conversion, at most two pages past
 * the one asked for. take() submits every eligible page up to that limit, each once, then waits
 * for and removes the requested one, or returns null when it was not eligible or its decoding
 * failed.
 */
#include "PagePrefetch.h"

#include "OwnStripDecoder.h"

#include <tiffio.h>

namespace nconvert {

namespace {

constexpr size_t kPagesAhead = 2;
// Pages whose decoded rows would exceed 8 MiB are not prefetched.
constexpr uint64_t kMaxPageBytes = 8ULL << 20;

} // namespace

PagePrefetch::PagePrefetch(const std::vector<PageLayout>& pages, WorkerPool& pool, InputHandlePool& handles)
    : m_pages(pages)
    , m_pool(pool)
    , m_handles(handles)
{
}

bool PagePrefetch::worthDecodingWhole(const PageLayout& page) const
{
    // Only multi-page files, read as plain contiguous scanlines whose stored and output rows match
    // in size.
    return m_pages.size() > 1 && page.readMode == ReadMode::Scanlines
        && page.planarConfig == PLANARCONFIG_CONTIG && page.outPlanarConfig == PLANARCONFIG_CONTIG
        && !page.jpegToRgb && page.compression != COMPRESSION_OJPEG
        && page.rowBytes() == page.inputPlaneRowBytes() && page.height > 0
        && page.rowBytes() * page.height <= kMaxPageBytes;
}

std::future<PagePrefetch::Pixels> PagePrefetch::submit(const PageLayout& page)
{
    InputHandlePool* handles = &m_handles;
    const PageLayout* layout = &page;
    return m_pool.submit([handles, layout]() -> Pixels {
        InputHandlePool::Lease handle = handles->borrow(layout->directoryOffset, false);
        TIFF* tif = handle->tif.get();
        const uint64_t bytes = layout->rowBytes() * layout->height;
        // libtiff's own sizes must agree with the layout before a buffer is filled.
        if (TIFFNumberOfStrips(tif) != 1 || TIFFScanlineSize64(tif) != layout->rowBytes()
            || TIFFStripSize64(tif) != bytes)
            return nullptr;
        Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(bytes);
        // Our own decoder first; libtiff when it turns the strip down.
        if (decodeOwn(chooseOwnDecoding(tif, *layout), tif, *layout, 0, layout->height, pixels.get(), bytes))
            return pixels;
        if (TIFFReadEncodedStrip(tif, 0, pixels.get(), tmsize_t(bytes)) != tmsize_t(bytes)
            || handle->sink.failed())
            return nullptr;
        return pixels;
    });
}

PagePrefetch::Pixels PagePrefetch::take(size_t index)
{
    // `m_next` only moves forward, so no page is submitted twice.
    for (; m_next < m_pages.size() && m_next <= index + kPagesAhead; ++m_next) {
        if (worthDecodingWhole(m_pages[m_next]))
            m_ahead.emplace(m_next, submit(m_pages[m_next]));
    }
    const auto found = m_ahead.find(index);
    if (found == m_ahead.end())
        return nullptr;
    // Blocks until the decoding is done, rethrowing any failure.
    Pixels pixels = found->second.get();
    m_ahead.erase(found);
    return pixels;
}

} // namespace nconvert

/*
 * Turns one page into a queue of encoded strips: the page job is queued first with its first
 * strip, later strips follow in order, and endPage closes it. Each strip's rows are read into a
 * fresh buffer and then stored as they are, encoded on this thread, or handed to the pool. A JPEG
 * page's first strip fills the shared tables and then releases the later strips.
 */
#include "PageConverter.h"

#include "DeflateCodec.h"
#include "Failure.h"
#include "JpegStripEncoder.h"
#include "RowSource.h"

#include <algorithm>
#include <tiffio.h>

namespace nconvert {

namespace {

using Pixels = std::shared_ptr<uint8_t[]>; // not zero-filled: every byte is decoded into

std::future<EncodedStrip> submitStrip(
    WorkerPool& pool, const StripFormat& format, Pixels pixels, uint32_t rows)
{
    // The buffer is captured by shared pointer, so it lives until the task has encoded it.
    return pool.submit([format, pixels, rows] { return encodeStrip(format, pixels.get(), rows); });
}

// The Huffman tables of a JPEG page come with its first strip; the other strips are only started
// once it is done.
struct JpegPage {
    JpegPageTables tables;
    std::promise<void> ready;
    // Shared so that every later strip's task can wait on the same readiness.
    std::shared_future<void> readyFuture = ready.get_future().share();
};

std::future<EncodedStrip> submitJpegStrip(WorkerPool& pool, const StripFormat& format, Pixels pixels,
    uint32_t rows, std::shared_ptr<JpegPage> page, bool first)
{
    if (!first) {
        return pool.submitAfter(page->readyFuture, [format, pixels, rows, page] {
            page->readyFuture.get(); // rethrows the first strip's failure
            return encodeJpegPageStrip(format, pixels.get(), rows, page->tables, false);
        });
    }
    // The pool is captured by reference, so it must outlive this task.
    return pool.submit([format, pixels, rows, page, &pool] {
        try {
            EncodedStrip strip = encodeJpegPageStrip(format, pixels.get(), rows, page->tables, true);
            // The tables are marked ready before the gates open, so released strips find them
            // filled.
            page->ready.set_value();
            pool.openGates();
            return strip;
        } catch (...) {
            // Later strips then get this failure from get() instead of waiting for tables that
            // never come.
            page->ready.set_exception(std::current_exception());
            pool.openGates();
            throw;
        }
    });
}

// Wraps an already known result so the queue handles it like any pool result.
std::future<EncodedStrip> readyStrip(EncodedStrip strip)
{
    std::promise<EncodedStrip> promise;
    promise.set_value(std::move(strip));
    return promise.get_future();
}

// Deflate's predictor is part of the page's tags, fixed before any strip is encoded: the one that suits
// the start of the page.
void choosePredictor(PagePlan& plan, const Pixels& pixels, uint32_t rows)
{
    const uint16_t predictor = naturalPredictor(*plan.page);
    if (plan.format.method == Method::Deflate && predictor != PREDICTOR_NONE)
        plan.format.predictor = chooseDeflatePredictor(plan.format, predictor, pixels.get(), rows);
}

} // namespace

void convertPage(const PageLayout& page, Method method, OutputQueue& queue, WorkerPool& pool,
    InputHandlePool& handles, bool onlyPage, PrefetchedPage prefetched)
{
    // A lease the prefetcher already holds is reused; otherwise one is borrowed for the page's
    // directory.
    InputHandlePool::Lease input = prefetched.input ? std::move(*prefetched.input)
                                                    : handles.borrow(page.directoryOffset, page.jpegToRgb);
    auto job = std::make_shared<PageJob>(planPage(method, page), std::move(input));
    PagePlan& plan = job->plan;
    if (prefetched.strip) {
        // A prefetched strip is the whole page, queued with a byte count of 0.
        queue.beginPage(job, readyStrip(std::move(*prefetched.strip)), 0);
        queue.endPage(job);
        return;
    }
    std::unique_ptr<RowSource> source = prefetched.pixels
        ? makeDecodedPageSource(page, std::move(prefetched.pixels))
        : makeRowSource(*job->input, page, { &pool, &handles });
    const auto jpeg = method == Method::Jpeg ? std::make_shared<JpegPage>() : nullptr;
    bool begun = false;
    // Planes outer, strips inner: every strip of plane 0 is queued before any strip of plane 1.
    for (uint16_t plane = 0; plane < page.planes(); ++plane) {
        for (uint32_t strip = 0; strip < plan.stripsPerPlane; ++strip) {
            const uint32_t rows = plan.rowsInStrip(strip);
            const uint64_t bytes = plan.format.rowBytes() * rows;
            Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(bytes);
            source->read(plane, rows, pixels.get());
            clearRowPadding(pixels.get(), plan.format, rows);
            // Only the first strip's rows choose the predictor, before any strip is encoded.
            if (!begun)
                choosePredictor(plan, pixels, rows);
            // Uncompressed samples need no encoder: they are stored as they are, from this thread.
            std::future<EncodedStrip> encoded;
            if (method == Method::None)
                encoded = readyStrip(storeUncompressed(pixels, bytes));
            else if (onlyPage && plan.stripCount() == 1) // nothing to overlap with: no thread needed
                encoded = readyStrip(encodeStrip(plan.format, pixels.get(), rows));
            else if (jpeg)
                encoded = submitJpegStrip(pool, plan.format, std::move(pixels), rows, jpeg, !begun);
            else
                encoded = submitStrip(pool, plan.format, std::move(pixels), rows);
            // The first strip opens the page in the queue; the rest are added to it.
            if (begun)
                queue.addStrip(job, std::move(encoded), bytes);
            else
                queue.beginPage(job, std::move(encoded), bytes);
            begun = true;
        }
    }
    queue.endPage(job);
}

} // namespace nconvert

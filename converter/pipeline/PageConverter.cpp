#include "pipeline/PageConverter.h"

#include "check/StripCodec.h"
#include "codecs/JpegStripEncoder.h"
#include "codecs/PredictorChoice.h"
#include "codecs/SmallestChoice.h"
#include "common/Failure.h"
#include "common/Limits.h"
#include "input/MetadataReader.h"
#include "input/RowSource.h"
#include "pipeline/TrialAll.h"

#include <algorithm>
#include <cstring>
#include <tiffio.h>

namespace nconvert {

namespace {

using Pixels = std::shared_ptr<uint8_t[]>; // not zero-filled: every byte is decoded into

// Smaller uncompressed strips get their checksum on the reading thread: a worker's hand-over (and, for
// a small file, starting the workers at all) would cost more.
constexpr uint64_t kWorkerChecksumBytes = 1ULL << 20;

std::future<EncodedStrip> submitStrip(
    WorkerPool& pool, const StripFormat& format, Pixels pixels, uint32_t rows)
{
    return pool.submit([format, pixels, rows] { return encodeStrip(format, pixels.get(), rows); });
}

// The Huffman tables of a JPEG page come with its first strip; the other strips are only started
// once it is done.
struct JpegPage {
    JpegPageTables tables;
    std::promise<void> ready;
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
    return pool.submit([format, pixels, rows, page, &pool] {
        try {
            EncodedStrip strip = encodeJpegPageStrip(format, pixels.get(), rows, page->tables, true);
            page->ready.set_value();
            pool.openGates();
            return strip;
        } catch (...) {
            page->ready.set_exception(std::current_exception());
            pool.openGates();
            throw;
        }
    });
}

std::future<EncodedStrip> readyStrip(EncodedStrip strip)
{
    std::promise<EncodedStrip> promise;
    promise.set_value(std::move(strip));
    return promise.get_future();
}

// Encodes a page's strips (or tiles) in order and queues them for the output. The predictor (and under
// method 9 the compression) is part of the page's tags, fixed before any strip is encoded: the one that
// suits the first strip or band of tiles, or under method 9 rows spread over a page read whole first.
class StripEmitter {
public:
    StripEmitter(std::shared_ptr<PageJob> job, OutputQueue& queue, WorkerPool& pool, bool onlyPage)
        : m_job(std::move(job))
        , m_plan(m_job->plan)
        , m_queue(queue)
        , m_pool(pool)
        , m_onlyPage(onlyPage)
        , m_jpeg(m_plan.format.method == Method::Jpeg ? std::make_shared<JpegPage>() : nullptr)
    {
    }

    // Fixes the page's predictor, and under method 9 its method, from `rows` rows in `format` (tiles:
    // the first band, full width).
    void chooseEncoding(const StripFormat& format, const uint8_t* pixels, uint32_t rows)
    {
        if (m_plan.choosesEncoding) {
            const std::vector<Encoding> candidates = smallestCandidates(*m_plan.page);
            m_chosen = chooseSmallest(format, candidates, pixels, rows);
            m_plan.format = withEncoding(m_plan.format, m_chosen);
            if (TrialAll::enabled())
                m_trial = std::make_unique<TrialAll>(candidates);
        } else if (choosesPredictor(format.method)) {
            m_plan.format.predictor
                = choosePagePredictor(format, naturalPredictor(*m_plan.page), pixels, rows);
        }
        m_encodingChosen = true;
    }

    void emit(Pixels pixels, uint32_t rows)
    {
        const uint64_t bytes = m_plan.format.rowBytes() * rows;
        if (!m_encodingChosen)
            chooseEncoding(m_plan.format, pixels.get(), rows);
        if (m_trial)
            m_trial->add(m_plan.format, pixels.get(), rows);
        // Uncompressed samples need no encoder: they are stored as they are, the checksum of a large
        // strip taken on a worker while this thread reads on.
        std::future<EncodedStrip> encoded;
        if (m_plan.format.method == Method::None && bytes < kWorkerChecksumBytes)
            encoded = readyStrip(storeUncompressed(pixels, bytes));
        else if (m_plan.format.method == Method::None)
            encoded = m_pool.submit([pixels, bytes] { return storeUncompressed(pixels, bytes); });
        else if (m_onlyPage && m_plan.stripCount() == 1) // nothing to overlap with: no thread needed
            encoded = readyStrip(encodeStrip(m_plan.format, pixels.get(), rows));
        else if (m_jpeg)
            encoded = submitJpegStrip(m_pool, m_plan.format, std::move(pixels), rows, m_jpeg, !m_begun);
        else
            encoded = submitStrip(m_pool, m_plan.format, std::move(pixels), rows);
        if (m_begun)
            m_queue.addStrip(m_job, std::move(encoded), bytes);
        else
            m_queue.beginPage(m_job, std::move(encoded), bytes);
        m_begun = true;
    }

    void finish()
    {
        if (m_trial)
            m_trial->report(m_plan.page->index, m_chosen);
        m_queue.endPage(m_job);
    }

private:
    std::shared_ptr<PageJob> m_job;
    PagePlan& m_plan;
    OutputQueue& m_queue;
    WorkerPool& m_pool;
    bool m_onlyPage;
    std::shared_ptr<JpegPage> m_jpeg;
    bool m_encodingChosen = false;
    Encoding m_chosen;
    std::unique_ptr<TrialAll> m_trial; // only when measuring method 9's estimate
    bool m_begun = false;
};

void emitStrips(const PagePlan& plan, RowSource& source, StripEmitter& emitter)
{
    for (uint16_t plane = 0; plane < plan.page->planes(); ++plane) {
        for (uint32_t strip = 0; strip < plan.stripsPerPlane; ++strip) {
            const uint32_t rows = plan.rowsInStrip(strip);
            Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(plan.format.rowBytes() * rows);
            source.read(plane, rows, pixels.get());
            clearRowPadding(pixels.get(), plan.format, rows);
            emitter.emit(std::move(pixels), rows);
        }
    }
}

// Method 9 judges a page by rows spread over all of it: a page of several strips that fits in a band is
// read whole first, and its strips are cut from it without a copy.
bool readsWholeFirst(const PagePlan& plan)
{
    const PageLayout& page = *plan.page;
    return plan.choosesEncoding && !plan.tiled && page.planes() == 1 && plan.stripsPerPlane > 1
        && plan.format.rowBytes() * page.storedRows() <= kMaxBandBytes;
}

void emitStripsOfWholePage(const PagePlan& plan, RowSource& source, StripEmitter& emitter)
{
    const uint32_t rows = plan.page->storedRows();
    const uint64_t rowBytes = plan.format.rowBytes();
    const Pixels page = std::make_shared_for_overwrite<uint8_t[]>(rowBytes * rows);
    source.read(0, rows, page.get());
    clearRowPadding(page.get(), plan.format, rows);
    emitter.chooseEncoding(plan.format, page.get(), rows);
    for (uint32_t strip = 0; strip < plan.stripsPerPlane; ++strip) {
        const uint64_t offset = uint64_t(strip) * plan.rowsPerStrip * rowBytes;
        emitter.emit(Pixels(page, page.get() + offset), plan.rowsInStrip(strip));
    }
}

// Tile `column` of a band of `rows` image rows; what lies beyond the image's right or bottom edge is
// zero. Tile widths are multiples of 16 pixels, so every tile starts on a byte.
Pixels cutTile(const PagePlan& plan, const uint8_t* band, uint32_t rows, uint32_t column)
{
    const uint64_t tileRowBytes = plan.format.rowBytes();
    const uint64_t bandRowBytes = plan.page->rowBytes();
    const uint64_t offset = uint64_t(column) * tileRowBytes;
    const uint64_t copied = std::min(tileRowBytes, bandRowBytes - offset);
    Pixels tile = std::make_shared_for_overwrite<uint8_t[]>(tileRowBytes * plan.rowsPerStrip);
    for (uint32_t row = 0; row < plan.rowsPerStrip; ++row) {
        uint8_t* target = tile.get() + row * tileRowBytes;
        const uint64_t kept = row < rows ? copied : 0;
        std::memcpy(target, band + row * bandRowBytes + offset, kept);
        std::memset(target + kept, 0, tileRowBytes - kept);
    }
    return tile;
}

void emitTiles(const PagePlan& plan, RowSource& source, StripEmitter& emitter)
{
    const PageLayout& page = *plan.page;
    StripFormat bandFormat = plan.format;
    bandFormat.width = page.width;
    std::vector<uint8_t> band(page.rowBytes() * plan.rowsPerStrip);
    for (uint16_t plane = 0; plane < page.planes(); ++plane) {
        for (uint32_t top = 0; top < page.height; top += plan.rowsPerStrip) {
            const uint32_t rows = std::min(plan.rowsPerStrip, page.height - top);
            source.read(plane, rows, band.data());
            clearRowPadding(band.data(), bandFormat, rows);
            if (top == 0 && plane == 0) // a whole band tells more than the corner tile
                emitter.chooseEncoding(bandFormat, band.data(), rows);
            for (uint32_t column = 0; column < plan.tilesAcross; ++column)
                emitter.emit(cutTile(plan, band.data(), rows, column), plan.rowsPerStrip);
        }
    }
}

} // namespace

void convertPage(const PageLayout& page, const PageContext& context, PrefetchedPage prefetched)
{
    auto& [method, queue, pool, handles, onlyPage] = context;
    InputHandlePool::Lease input = prefetched.input ? std::move(*prefetched.input)
                                                    : handles.borrow(page.directoryOffset, page.jpegToRgb);
    PageMetadata metadata = readPageMetadata(*input, handles, page);
    auto job = std::make_shared<PageJob>(planPage(method, page), std::move(input), std::move(metadata));
    PagePlan& plan = job->plan;
    if (prefetched.strip) {
        queue.beginPage(job, readyStrip(std::move(*prefetched.strip)), 0);
        queue.endPage(job);
        return;
    }
    std::unique_ptr<RowSource> source = prefetched.pixels
        ? makeDecodedPageSource(page, std::move(prefetched.pixels))
        : makeRowSource(*job->input, page, { &pool, &handles });
    StripEmitter emitter(job, queue, pool, onlyPage);
    if (plan.tiled)
        emitTiles(plan, *source, emitter);
    else if (readsWholeFirst(plan))
        emitStripsOfWholePage(plan, *source, emitter);
    else
        emitStrips(plan, *source, emitter);
    emitter.finish();
}

} // namespace nconvert

#include "PageConverter.h"

#include "DeflateCodec.h"
#include "Failure.h"
#include "RowSource.h"

#include <algorithm>
#include <deque>
#include <tiffio.h>

namespace nconvert {

namespace {

using Pixels = std::shared_ptr<uint8_t[]>; // not zero-filled: every byte is decoded into

constexpr uint64_t kInFlightBudget = 16ULL << 20; // decoded bytes waiting for or in the encoders

// Padding bits after the last pixel of a row carry no data; zero them so that every codec (CCITT
// encodes pixels, not bytes) gives back exactly the bytes it was given.
void clearRowPadding(uint8_t* pixels, const StripFormat& format, uint32_t rows)
{
    const uint64_t bitsPerRow = uint64_t(format.width) * format.samplesPerPixel * format.bitsPerSample;
    const unsigned spare = unsigned(bitsPerRow % 8);
    if (spare == 0)
        return;
    const uint8_t keep = uint8_t(0xFF << (8 - spare));
    const uint64_t rowBytes = format.rowBytes();
    for (uint32_t row = 0; row < rows; ++row)
        pixels[row * rowBytes + rowBytes - 1] &= keep;
}

std::future<EncodedStrip> submitStrip(
    WorkerPool& pool, const StripFormat& format, Pixels pixels, uint32_t rows)
{
    return pool.submit([format, pixels, rows] { return encodeStrip(format, pixels.get(), rows); });
}

// The first strip fixes what the page's tags must say before any strip is written: the predictor
// (for Deflate, the one that suits the start of the page) and the JPEG tables.
EncodedStrip encodeFirstStrip(PagePlan& plan, const Pixels& pixels, uint32_t rows)
{
    const uint16_t predictor = naturalPredictor(*plan.page);
    if (plan.format.method == Method::Deflate && predictor != PREDICTOR_NONE)
        plan.format.predictor = chooseDeflatePredictor(plan.format, predictor, pixels.get(), rows);
    // Encoded right here: a one-strip page then needs no thread at all.
    EncodedStrip strip = encodeStrip(plan.format, pixels.get(), rows);
    plan.jpegTables = strip.jpegTables;
    return strip;
}

class StripQueue {
public:
    StripQueue(OutputWriter& writer, const PagePlan& plan)
        : m_writer(writer)
        , m_plan(plan)
    {
    }

    void write(const EncodedStrip& strip)
    {
        if (strip.jpegTables != m_plan.jpegTables)
            throw Failure("verification failed: JPEG tables differ between strips");
        m_writer.writeStrip(m_next++, strip);
    }
    void push(std::future<EncodedStrip> strip) { m_pending.push_back(std::move(strip)); }
    size_t pending() const { return m_pending.size(); }
    void writeOldest()
    {
        EncodedStrip strip = m_pending.front().get();
        m_pending.pop_front();
        write(strip);
    }

private:
    OutputWriter& m_writer;
    const PagePlan& m_plan;
    std::deque<std::future<EncodedStrip>> m_pending;
    uint32_t m_next = 0;
};

} // namespace

void convertPage(const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page, Method method,
    OutputWriter& writer, WorkerPool& pool)
{
    PagePlan plan = planPage(method, page);
    std::unique_ptr<RowSource> source = makeRowSource(input, tif, sink, page);
    const uint64_t stripBytes = plan.format.rowBytes() * plan.rowsPerStrip;
    const size_t maxPending
        = size_t(std::clamp<uint64_t>(kInFlightBudget / std::max<uint64_t>(1, stripBytes), 1, 3));
    StripQueue queue(writer, plan);
    bool begun = false;
    for (uint16_t plane = 0; plane < page.planes(); ++plane) {
        for (uint32_t strip = 0; strip < plan.stripsPerPlane; ++strip) {
            const uint32_t rows = plan.rowsInStrip(strip);
            Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(plan.format.rowBytes() * rows);
            source->read(plane, rows, pixels.get());
            clearRowPadding(pixels.get(), plan.format, rows);
            if (method == Method::None) {
                // Nothing to encode: the samples are written as they are, from this thread.
                if (!begun)
                    writer.beginPage(plan, tif);
                begun = true;
                queue.write(storeUncompressed(pixels, plan.format.rowBytes() * rows));
                continue;
            }
            if (!begun) {
                const EncodedStrip first = encodeFirstStrip(plan, pixels, rows);
                writer.beginPage(plan, tif);
                queue.write(first);
                begun = true;
                continue;
            }
            queue.push(submitStrip(pool, plan.format, std::move(pixels), rows));
            while (queue.pending() >= maxPending)
                queue.writeOldest();
        }
    }
    while (queue.pending() > 0)
        queue.writeOldest();
    writer.endPage();
}

} // namespace nconvert

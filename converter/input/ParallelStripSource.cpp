#include "common/Failure.h"
#include "input/RowSource.h"
#include "input/WholeDecode.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <tiffio.h>
#include <vector>

namespace nconvert {

namespace {

// Decoded strips kept ahead of the rows being read: enough to keep the workers busy, little enough
// to keep a huge page's memory small.
constexpr uint64_t kAheadBytes = 3ULL << 20;
constexpr size_t kAheadChunks = 2;
// Small strips are decoded several to a job, so that the hand-over costs little beside the decoding.
constexpr uint64_t kChunkBytes = 512ULL << 10;

using Pixels = std::shared_ptr<uint8_t[]>;

// Strip-organised pages with their samples together: the input's strips are decoded on the worker
// threads, each with a read handle of its own, in chunks of whole strips a little ahead of the rows
// asked for.
class ParallelStripSource final : public RowSource {
public:
    ParallelStripSource(const PageLayout& page, const StripDecoding& decoding)
        : m_page(page)
        , m_decoding(decoding)
        , m_rowBytes(page.inputPlaneRowBytes())
        , m_stripsPerChunk(uint32_t(std::clamp<uint64_t>(
              kChunkBytes / std::max<uint64_t>(1, m_rowBytes * decoding.rowsPerStrip), 1, stripCount())))
    {
    }

    void read(uint16_t plane, uint32_t rows, uint8_t* target) override
    {
        if (plane != 0)
            throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " has no plane "
                + std::to_string(plane + 1));
        while (rows > 0) {
            topUp();
            if (m_ahead.empty())
                throw Failure("cannot read input: page " + std::to_string(m_page.index + 1) + " ends early");
            Ahead& front = m_ahead.front();
            if (!front.pixels)
                front.pixels = front.decoded.get();
            const uint32_t take = std::min(rows, front.rows - front.used);
            std::memcpy(target, front.pixels.get() + uint64_t(front.used) * m_rowBytes, take * m_rowBytes);
            target += uint64_t(take) * m_rowBytes;
            rows -= take;
            front.used += take;
            if (front.used == front.rows) {
                m_aheadBytes -= uint64_t(front.rows) * m_rowBytes;
                m_ahead.pop_front();
            }
        }
    }

private:
    struct Ahead {
        std::future<Pixels> decoded;
        Pixels pixels;
        uint32_t rows = 0;
        uint32_t used = 0;
    };

    void topUp()
    {
        while (m_nextStrip < stripCount() && (m_ahead.size() < kAheadChunks || m_aheadBytes < kAheadBytes)) {
            const uint32_t first = m_nextStrip;
            const uint32_t end = std::min(stripCount(), first + m_stripsPerChunk);
            m_nextStrip = end;
            const uint32_t firstRow = first * m_decoding.rowsPerStrip;
            const uint32_t rows = std::min(m_page.height, end * m_decoding.rowsPerStrip) - firstRow;
            m_ahead.push_back({ submitDecode(first, end, rows), nullptr, rows, 0 });
            m_aheadBytes += uint64_t(rows) * m_rowBytes;
        }
    }

    uint32_t stripCount() const
    {
        return (m_page.height + m_decoding.rowsPerStrip - 1) / m_decoding.rowsPerStrip;
    }

    // Decodes strips first .. end - 1, `rows` rows in all, into one buffer. The job holds copies of
    // what it needs (the page lives as long as the pool): it may outlive this source when the page
    // fails half-way.
    std::future<Pixels> submitDecode(uint32_t first, uint32_t end, uint32_t rows)
    {
        const uint64_t bytes = uint64_t(rows) * m_rowBytes;
        return m_decoding.pool->submit([decoding = m_decoding, page = &m_page, rowBytes = m_rowBytes, first,
                                           end, bytes] {
            InputHandlePool::Lease handle = decoding.handles->borrow(page->directoryOffset, page->jpegToRgb);
            Pixels pixels = std::make_shared_for_overwrite<uint8_t[]>(bytes);
            const uint64_t stripBytes = uint64_t(decoding.rowsPerStrip) * rowBytes;
            uint64_t done = 0;
            for (uint32_t strip = first; strip < end; ++strip) {
                const uint64_t want = std::min(stripBytes, bytes - done);
                decodeWhole(handle->tif.get(), handle->sink, *page, ChunkKind::Strip, strip,
                    pixels.get() + done, want);
                done += want;
            }
            return pixels;
        });
    }

    const PageLayout& m_page;
    StripDecoding m_decoding;
    uint64_t m_rowBytes;
    uint32_t m_stripsPerChunk;
    std::deque<Ahead> m_ahead;
    uint64_t m_aheadBytes = 0;
    uint32_t m_nextStrip = 0;
};

} // namespace

std::unique_ptr<RowSource> makeParallelStripSource(const PageLayout& page, const StripDecoding& decoding)
{
    return std::make_unique<ParallelStripSource>(page, decoding);
}

} // namespace nconvert

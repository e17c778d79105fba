#include "common/MemoryTuning.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

namespace nconvert {

namespace {

// Below this much decoded data the few page faults are cheaper than clearing 2 MiB pages.
constexpr std::uint64_t kHugePageWorthBytes = 256ULL << 10;
constexpr std::size_t kHugePageHeapBytes = 30 << 20;

void reserveHugePageHeap(std::size_t bytes)
{
    constexpr std::uintptr_t hugePage = 2U << 20;
    void* block = std::malloc(bytes); // below the mmap threshold: taken from the heap, not touched
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto first = (start + hugePage - 1) & ~(hugePage - 1);
    const auto last = (start + bytes) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    std::free(block); // stays in the heap: the trim threshold is higher
    // The heap starts anywhere within a huge page, and malloc hands out its lowest addresses first:
    // without a spacer the first strip buffers would fall below the huge pages, one fault per 4 KiB.
    // The spacer is never touched past its header, so it costs address space only.
    constexpr std::size_t chunkHeader = 2 * sizeof(std::size_t);
    const std::size_t gap = first - start;
    if (gap > 64 * 1024) {
        void* spacer = std::malloc(gap - chunkHeader);
        if (spacer != block)
            std::free(spacer); // taken from elsewhere: it would not move the next blocks up
    }
}

} // namespace

void tuneAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_ARENA_MAX, 1);
}

void prepareHeapFor(std::uint64_t decodedBytes)
{
    if (decodedBytes > kHugePageWorthBytes)
        reserveHugePageHeap(kHugePageHeapBytes);
}

} // namespace nconvert

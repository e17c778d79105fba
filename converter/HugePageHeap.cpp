#include "HugePageHeap.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace nconvert {

void reserveHugePageHeap(std::size_t bytes)
{
    constexpr std::uintptr_t hugePage = 2U << 20;
    void* block = std::malloc(bytes); // below the mmap threshold: taken from the heap, not touched
    if (!block)
        return;
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + hugePage - 1) & ~(hugePage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    std::free(block); // stays in the heap: the trim threshold is higher
}

} // namespace nconvert

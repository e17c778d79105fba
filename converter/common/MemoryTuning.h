#pragma once

#include <cstdint>

namespace nconvert {

// All of the converter's tuning of the C heap, in one place.

// Called once at start: strip buffers come and go all the time, so they stay in one heap instead of
// fresh mappings, and one arena serves every thread (a buffer freed by one thread is reused by the
// next strip on another, so fresh pages and their faults are taken for the peak only).
void tuneAllocator();

// Called once the pages are known. From 256 KiB of decoded pixels, reserves the first 30 MiB of the
// heap and asks the kernel to back them with transparent huge pages: one page fault per 2 MiB instead
// of 512, which is most of the system time on a virtual machine. Harmless where unsupported.
void prepareHeapFor(std::uint64_t decodedBytes);

} // namespace nconvert

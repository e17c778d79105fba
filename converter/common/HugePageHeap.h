#pragma once

#include <cstddef>

namespace nconvert {

// Strip buffers are a few MiB each and come and go all the time. Reserves the first `bytes` of the
// heap and asks the kernel to back them with transparent huge pages: one page fault per 2 MiB instead
// of 512, which is most of the system time on a virtual machine. Harmless where unsupported.
void reserveHugePageHeap(std::size_t bytes);

} // namespace nconvert

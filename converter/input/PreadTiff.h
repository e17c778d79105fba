#pragma once

#include "common/Diagnostics.h"

#include <cstdint>

namespace nconvert {

// A read-only libtiff handle over an open file descriptor, reading with pread at a position of its
// own (so several handles can share one descriptor) and never memory-mapping the file.
TiffHandle openPreadHandle(int fd, uint64_t size, const char* name, Diagnostics& sink, bool chopStrips);

} // namespace nconvert

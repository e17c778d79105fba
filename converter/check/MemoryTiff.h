#pragma once

#include "common/Diagnostics.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// A TIFF file held in memory, used to encode one strip and decode it back.
class MemoryFile {
public:
    std::vector<uint8_t>& bytes() { return m_bytes; }
    // A handle on the bytes: "w" starts them afresh, "r" reads what was written. `bytes()` must not
    // be touched while a handle is open.
    TiffHandle open(const char* mode, Diagnostics& sink);

    uint64_t position = 0;

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace nconvert

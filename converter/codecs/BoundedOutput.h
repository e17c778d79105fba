#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nconvert {

// Runs `encode` on a worst-case buffer that is never cleared, so that only the pages it writes become
// resident, and returns what it wrote at its real size. `encode` returns the end of its output.
template <typename Encode> std::vector<uint8_t> encodeBounded(uint64_t bound, Encode&& encode)
{
    const auto scratch = std::make_unique_for_overwrite<uint8_t[]>(bound);
    const uint8_t* begin = scratch.get();
    const uint8_t* end = encode(scratch.get());
    return std::vector<uint8_t>(begin, end);
}

} // namespace nconvert

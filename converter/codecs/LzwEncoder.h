#pragma once

#include <cstdint>
#include <vector>

namespace nconvert {

// TIFF LZW (most significant bit first, code width growing one code early, clear code at the start
// and whenever the 12-bit table fills, end-of-information code last) of `size` bytes. Greedy longest
// match looked up in a direct table: faster than libtiff's hashing encoder, and the same bytes.
std::vector<uint8_t> lzwEncode(const uint8_t* data, uint64_t size);

} // namespace nconvert

#pragma once

#include <cstdint>
#include <vector>

namespace nconvert {

// PackBits of `rows` rows of `rowBytes` bytes, each row packed on its own (runs never cross a row's
// end). Runs of three or more equal bytes are repeated, and runs of two when no literal is open.
std::vector<uint8_t> packBitsEncode(const uint8_t* data, uint64_t rowBytes, uint32_t rows);

} // namespace nconvert

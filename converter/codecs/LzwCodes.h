#pragma once

#include <cstdint>

namespace nconvert::lzw {

// TIFF LZW: codes of 9 to 12 bits; 256 clears the table, 257 ends the strip.
inline constexpr uint32_t kClearCode = 256;
inline constexpr uint32_t kEndCode = 257;
inline constexpr uint32_t kFirstFreeCode = 258;
inline constexpr uint32_t kTableSize = 4096;
inline constexpr unsigned kMinBits = 9;
inline constexpr unsigned kMaxBits = 12;

} // namespace nconvert::lzw

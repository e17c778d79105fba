#pragma once

#include <cstdint>

namespace nconvert {

// CRC-32 of stored bytes, as kept with every encoded strip.
uint32_t checksumOf(const uint8_t* data, uint64_t size);
// The checksum of bytes that follow those whose checksum is `before`: pieces give the whole's.
uint32_t checksumContinued(uint32_t before, const uint8_t* data, uint64_t size);

} // namespace nconvert

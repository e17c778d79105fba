/*
 * CRC-32 by libdeflate: a checksum starts from 0, and passing the previous value on continues it
 * over the following bytes.
 */
#include "common/Checksum.h"

#include <cstddef>
#include <libdeflate.h>

namespace nconvert {

uint32_t checksumOf(const uint8_t* data, uint64_t size)
{
    return checksumContinued(0, data, size);
}

uint32_t checksumContinued(uint32_t before, const uint8_t* data, uint64_t size)
{
    return libdeflate_crc32(before, data, size_t(size));
}

} // namespace nconvert

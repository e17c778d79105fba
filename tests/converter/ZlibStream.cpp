/*
 * Compresses a byte buffer into one zlib stream at level 9, to build Deflate strips for test
 * TIFFs.
 */
#include "ZlibStream.h"

#include <stdexcept>
#include <zlib.h>

namespace nconvert_test {

std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::vector<uint8_t> stream(size);
    if (compress2(stream.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress the fixture");
    // compress2 leaves the actual stream length in size, so the unused tail of the worst-case
    // buffer is dropped.
    stream.resize(size);
    return stream;
}

} // namespace nconvert_test

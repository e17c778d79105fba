#pragma once

#include <cstdint>
#include <vector>

namespace nconvert_test {

// `data` as one zlib stream at the highest level, as a Deflate strip of a TIFF stores it.
std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& data);

} // namespace nconvert_test

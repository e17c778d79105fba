#pragma once

#include <cstdint>
#include <vector>

namespace nconvert {

// Entropy-decodes a whole JPEG strip (after the page's JPEGTables) without the inverse DCT and
// throws Failure("verification failed: ...") unless every coefficient decodes without error or
// warning and the strip has the expected size and number of components.
void checkJpegStrip(const std::vector<uint8_t>& tables, const std::vector<uint8_t>& strip, uint32_t width,
    uint32_t rows, int components);

} // namespace nconvert

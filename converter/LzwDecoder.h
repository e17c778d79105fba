#pragma once

#include <cstddef>
#include <cstdint>

namespace nconvert {

// Decodes one strip of TIFF LZW (codes of 9 to 12 bits, most significant bit first, the width growing
// one code early, starting with a clear code) into exactly `size` bytes, as libtiff's decoder does.
// Returns false for anything but a clean stream that fills `out`: old-style LZW, codes out of place,
// data that ends early. The caller then hands the strip to libtiff, with its own handling of damaged
// data; `out` is undefined.
bool lzwDecode(const uint8_t* data, size_t dataSize, uint8_t* out, size_t size);

} // namespace nconvert

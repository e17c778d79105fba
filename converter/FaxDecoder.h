#pragma once

#include "FaxEncoder.h"

#include <cstddef>
#include <cstdint>

namespace nconvert {

// Decodes one CCITT strip of `rows` rows of `width` pixels into `out` (rows packed most significant bit
// first, padded to whole bytes with zero bits; black runs as 1 bits, as libtiff decodes them). G3
// rows must each start with an end-of-line code (fill bits before it allowed), as libtiff expects.
// Returns false for anything but a clean stream (extension codes, runs past the row's end, data that
// ends early): the caller then lets libtiff decode the strip, with its own handling of damaged data.
bool faxDecode(
    FaxScheme scheme, const uint8_t* data, size_t size, uint8_t* out, uint32_t width, uint32_t rows);

} // namespace nconvert

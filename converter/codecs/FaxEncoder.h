#pragma once

#include <cstdint>
#include <vector>

namespace nconvert {

enum class FaxScheme {
    G3OneD, // every row on its own, each after an end-of-line code; six end-of-line codes close
    G3TwoD, // as G3OneD, with three rows in four coded against the row above (a tag bit after each
            // end-of-line code says which)
    G4, // every row coded against the row above, the first against white; two end-of-line codes close
};

// CCITT coding of `rows` bilevel rows of `width` pixels, packed most significant bit first and padded
// with zero bits to whole bytes: 0 bits are coded as white runs, as libtiff does, whatever the
// photometric interpretation. Rows are coded as libtiff's encoder codes them, faster; G4 strips are
// libtiff's bytes, G3 strips those followed by the closing codes.
std::vector<uint8_t> faxEncode(FaxScheme scheme, const uint8_t* data, uint32_t width, uint32_t rows);

} // namespace nconvert

#pragma once

#include "LibtiffStrip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nconvert_test {

using Bytes = std::vector<uint8_t>;

// A bilevel page as the fields of its strips declare it.
struct FaxLayout {
    uint32_t width = 16;
    uint32_t height = 4;
    uint32_t rowsPerStrip = 4;
    uint16_t compression = 4; // COMPRESSION_CCITTFAX4
    uint32_t group3Options = 0;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsPerSample = 1;
};

StripFields faxFields(const FaxLayout& layout);

// Four rows of 16 pixels coded in G4 by hand: rows 0 and 2 are black at x = 4..7, rows 1 and 3 at
// x = 8..11. Rows 1 and 3 start with a pass mode followed by a horizontal mode whose white run is
// empty, a coding libtiff's encoder never chooses but decodes.
Bytes passModeG4Strip();

// What libtiff decodes from the strip above: one byte per 8 pixels, 1 for black.
Bytes passModeG4Pixels();

// `count` pages (or, with `severalStrips`, one page of `count` strips) of 16 rows of noise, coded
// by libtiff with `compression` and `group3Options`; the strip in the middle is damaged so that
// libtiff's decoder reports it. False when the file could not be made.
bool writeDamagedFax(
    const std::string& path, uint16_t compression, uint32_t group3Options, bool severalStrips, int count = 3);

} // namespace nconvert_test

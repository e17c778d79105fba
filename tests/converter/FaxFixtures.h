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
    uint32_t height = 2;
    uint32_t rowsPerStrip = 2;
    uint16_t compression = 4; // COMPRESSION_CCITTFAX4
    uint32_t group3Options = 0;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsPerSample = 1;
};

StripFields faxFields(const FaxLayout& layout);

// Two rows of 16 pixels coded in G4 by hand. Row 0 is black at x = 4..11, coded with an empty white
// run at x = 8. Row 1 starts with a pass mode followed by a vertical mode that codes an empty run, and
// ends with a pass mode: libtiff decodes it black at x = 8..15.
Bytes passModeG4Strip();

// What libtiff decodes from the strip above: one byte per 8 pixels, 1 for black.
Bytes passModeG4Pixels();

// How a strip is damaged: byte `offset` XOR `mask`; none given: the first single byte change from
// the strip's middle on that libtiff's decoder reports.
struct FaxDamage {
    size_t offset = 0;
    uint8_t mask = 0;
};

// `count` pages (or, with `severalStrips`, one page of `count` strips) of 16 rows of 203 pixels of
// noise, coded by libtiff with `compression` and `group3Options`; the strip in the middle is damaged
// as `damage` says. False when the file could not be made or libtiff's decoder does not report the
// damaged strip.
bool writeDamagedFax(const std::string& path, uint16_t compression, uint32_t group3Options,
    bool severalStrips, int count = 3, FaxDamage damage = {});

// A G4 strip of that noise with one bit changed: row 14 runs one pixel past the width (libtiff: "Line
// length mismatch"), while every code still reads.
inline constexpr FaxDamage kG4RowOnePixelTooLong { 711, 0x10 };
// The same in G3 with two-dimensional coding.
inline constexpr FaxDamage kG3TwoDRowOnePixelTooLong { 689, 0x10 };

} // namespace nconvert_test

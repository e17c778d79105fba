#pragma once

#include <array>
#include <cstdint>
#include <tiffio.h>

namespace nconvert {

// The texts of a page's directory that are copied, and the rationals copied through libtiff's float;
// both are then written over with their stored values.
inline constexpr std::array<uint16_t, 10> kCopiedTextTags {
    TIFFTAG_DOCUMENTNAME,
    TIFFTAG_IMAGEDESCRIPTION,
    TIFFTAG_MAKE,
    TIFFTAG_MODEL,
    TIFFTAG_PAGENAME,
    TIFFTAG_SOFTWARE,
    TIFFTAG_DATETIME,
    TIFFTAG_ARTIST,
    TIFFTAG_HOSTCOMPUTER,
    TIFFTAG_COPYRIGHT,
};
inline constexpr std::array<uint16_t, 4> kCopiedRationalTags { TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION,
    TIFFTAG_XPOSITION, TIFFTAG_YPOSITION };
inline constexpr std::array<uint16_t, 2> kCopiedColourTags { TIFFTAG_WHITEPOINT,
    TIFFTAG_PRIMARYCHROMATICITIES };

} // namespace nconvert

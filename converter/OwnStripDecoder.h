#pragma once

#include "FaxEncoder.h"
#include "PageLayout.h"

#include <cstdint>
#include <tiffio.h>

namespace nconvert {

// Input strips our own decoders take: plain LZW (no predictor, or the horizontal one on 8-bit
// samples) and CCITT G3/G4 in the natural bit order. Faster than libtiff's; any strip they turn
// down is left to libtiff, with its own handling of damaged data.
struct OwnDecoding {
    enum class Kind { None, Lzw, Fax };
    Kind kind = Kind::None;
    uint16_t predictorSamples = 0; // LZW: samples per pixel of the horizontal predictor (0: none)
    FaxScheme scheme = FaxScheme::G4;
};

// From the tags of the page `tif` is positioned on.
OwnDecoding chooseOwnDecoding(TIFF* tif, const PageLayout& page);

// Decodes `strip` of the page (`rows` rows, `size` bytes) into `target`; false when libtiff should.
bool decodeOwn(const OwnDecoding& decoding, TIFF* tif, const PageLayout& page, uint32_t strip, uint32_t rows,
    uint8_t* target, uint64_t size);

} // namespace nconvert

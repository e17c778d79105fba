#pragma once

#include "codecs/HuffmanTable.h"
#include "common/StripTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nconvert {

// What the strips of one JPEG page share: Huffman tables for every strip after the first, and the
// page's JPEGTables (its quantisation tables, and those Huffman tables as defaults).
struct JpegPageTables {
    std::array<HuffmanTable, 2> dc;
    std::array<HuffmanTable, 2> ac;
    std::vector<uint8_t> stream;
    std::array<HuffmanTable, 2> standardDc; // libjpeg's standard tables, blended into dc and ac
    std::array<HuffmanTable, 2> standardAc;
};

// JPEG strips at quality 85 (RGB as YCbCr with 2x2 chroma subsampling, CMYK and RGB with a non-alpha
// extra sample as they are) written with libjpeg as abbreviated streams that rely on the page's
// JPEGTables.
//
// The first strip of a page gets Huffman tables optimised for it. The page's tables come from them and
// the standard tables, with a code for every symbol, so that the other strips are coded in one pass
// (libjpeg's optimisation is a second pass over every block). Each strip carries its Huffman tables.
std::vector<uint8_t> encodeFirstJpegStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, JpegPageTables& page);
std::vector<uint8_t> encodeJpegStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, const JpegPageTables& page);

} // namespace nconvert

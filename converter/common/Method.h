#pragma once

#include "common/PageLayout.h"

#include <cstdint>
#include <string>

namespace nconvert {

// The compression numbers of the command line.
enum class Method : int {
    None = 0,
    PackBits = 1,
    Lzw = 2,
    LzwPredictor = 3,
    Deflate = 4,
    CcittG3 = 5,
    CcittG3TwoD = 6,
    CcittG4 = 7,
    Jpeg = 8,
    Smallest = 9, // per page the smallest of the lossless encodings that apply to it
};

inline constexpr int kJpegQuality = 85;
// libdeflate's level 7: as small as zlib's default (what libtiff writes) at about half its time. Level 8
// saves under 1 % on photographs at twice the time, levels 10-12 another 4-8 % at 4-10 times, more than a
// converter run over whole archives can afford; the per-page predictor choice and large strips give the
// size instead.
inline constexpr int kDeflateLevel = 7;

bool isCcitt(Method method);
bool isLossless(Method method);
uint16_t compressionTag(Method method);
const char* methodName(Method method);

// What a written page's Compression and Predictor tags say, as the converter reports it: "G4",
// "LZW+predictor", "Deflate", "PackBits", ...
std::string encodingName(uint16_t compression, uint16_t predictor);

// Throws a Failure (ExitNotApplicable) naming the page when `method` cannot encode it as it is.
void requireApplicable(Method method, const PageLayout& page);

// "8-bit grey", "1-bit black-and-white", "16-bit RGB with alpha", "32-bit float grey", ...
std::string describeSamples(const PageLayout& page);

// The predictor that suits the page's samples: horizontal differencing for integer samples of 8, 16,
// 32 or 64 bits, the floating-point predictor for float samples, none for other widths.
uint16_t naturalPredictor(const PageLayout& page);

uint32_t rowsPerStrip(Method method, const PageLayout& page);

} // namespace nconvert

#pragma once

#include "common/PageLayout.h"
#include "common/StripTypes.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// One lossless encoding of a page: a method and its predictor.
struct Encoding {
    Method method = Method::Lzw;
    uint16_t predictor = 1;

    bool operator==(const Encoding&) const = default;
};

// The encodings method 9 weighs for a page: CCITT G4 for black-and-white pages, then LZW and Deflate,
// each with the page's natural predictor where it has one and without, then PackBits. On equal sizes
// the earlier one is taken.
std::vector<Encoding> smallestCandidates(const PageLayout& page);

StripFormat withEncoding(StripFormat format, const Encoding& encoding);

// The candidate that encodes `rows` rows of `format` smallest: every candidate encodes 1 MiB of the
// rows, in runs spread over them; where the two smallest lie within 3 % of each other, both encode
// 2 MiB of them (a whole large strip) and the smaller wins.
Encoding chooseSmallest(
    const StripFormat& format, const std::vector<Encoding>& candidates, const uint8_t* pixels, uint32_t rows);

} // namespace nconvert

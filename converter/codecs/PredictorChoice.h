#pragma once

#include "common/StripTypes.h"

#include <cstdint>

namespace nconvert {

// Whether `method` picks the predictor per page (LZW+predictor and Deflate): the page's tags say which,
// so the choice is made from the page's first strip or tile before any is encoded.
bool choosesPredictor(Method method);

// The predictor (none or `candidate`) that makes the start of a page smaller under the format's codec,
// judged by encoding up to 256 KiB of rows spread over `rows` both ways.
uint16_t choosePagePredictor(
    const StripFormat& format, uint16_t candidate, const uint8_t* pixels, uint32_t rows);

} // namespace nconvert

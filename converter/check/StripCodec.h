#pragma once

#include "common/StripTypes.h"

#include <cstdint>

namespace nconvert {

// Encodes `rows` rows and decodes the result back: for lossless methods the decoded samples must
// equal `pixels` (else Failure "verification failed"), for JPEG every coefficient of the strip must
// decode, at the strip's size.
EncodedStrip encodeStrip(const StripFormat& format, const uint8_t* pixels, uint32_t rows);

struct JpegPageTables;

// One strip of a JPEG page: the first fills `page` with the tables the page's other strips use. The
// strip must decode completely, at its size.
EncodedStrip encodeJpegPageStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, JpegPageTables& page, bool first);

} // namespace nconvert

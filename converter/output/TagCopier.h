#pragma once

#include "common/PageLayout.h"

#include <tiffio.h>

namespace nconvert {

// Copies a page's descriptive tags (resolution, orientation, names, texts, ICC, XMP, IPTC, colour map
// and colour description) from the input's current directory to the output's.
void copyDescriptiveTags(TIFF* from, TIFF* to, const PageLayout& page);

} // namespace nconvert

#pragma once

#include "common/PageLayout.h"
#include "common/StoredValues.h"

#include <tiffio.h>

namespace nconvert {

// Copies a page's descriptive tags (resolution, orientation, names, texts, ICC, XMP, IPTC, colour map
// and colour description) from the input's current directory to the output's; texts from `exact`,
// where it holds them as stored, to be written over once the directory is written.
void copyDescriptiveTags(TIFF* from, TIFF* to, const PageLayout& page, const std::vector<StoredValue>& exact);

} // namespace nconvert

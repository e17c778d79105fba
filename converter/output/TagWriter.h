#pragma once

#include "common/TagValue.h"

namespace nconvert {

// Sets `value` on the current directory of `tif`, defining the field first when libtiff does not know
// it. Returns why the value was not set, or null when it was.
const char* writeTag(TIFF* tif, const TagValue& value);

} // namespace nconvert

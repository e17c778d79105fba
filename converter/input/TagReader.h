#pragma once

#include "common/TagValue.h"

#include <string>
#include <vector>

namespace nconvert {

// The value of `field` in the current directory of `tif`; none when it is not set or has no values.
std::optional<TagValue> readTag(TIFF* tif, const TIFFField* field);

// Whether a tag holds offsets into the file it is stored in: copied, they would point at unrelated
// bytes of the output.
bool pointsIntoFile(uint32_t tag, TIFFDataType type);

// "tag 330 (SubIFD)", or "tag 65000" for a tag libtiff does not know.
std::string tagText(const TIFFField* field);

// The tags of the current directory of `tif` that `wanted` accepts, except those that point into the
// file, which are named in `notices` (`where` tells the directory: "", "EXIF ", "GPS ").
std::vector<TagValue> readTags(
    TIFF* tif, bool (*wanted)(const TIFFField*), const std::string& where, std::vector<std::string>& notices);

} // namespace nconvert

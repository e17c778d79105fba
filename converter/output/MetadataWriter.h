#pragma once

#include "common/Notices.h"
#include "common/TagValue.h"

namespace nconvert {

struct CustomDirectoryOffsets {
    uint64_t exif = 0;
    uint64_t gps = 0;
};

// Writes the page's EXIF and GPS directories into `tif`, open on the descriptor `fd`, with their
// rationals as the input stores them; then starts the page's own directory afresh (writing one
// replaces the current directory): to be called before any tag of the page is set.
CustomDirectoryOffsets writeCustomDirectories(
    TIFF* tif, int fd, const PageMetadata& metadata, Notices& notices);

// Writes `values` over those libtiff wrote in the directory at `offset` of `fd` (see
// overwriteStoredValues); a value that finds no entry of its type and size is named in `notices`,
// unless a notice names its tag already. Throws a Failure when a write fails.
void restoreStoredValues(int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values,
    const std::string& where, Notices& notices);

// Sets the page's private tags and the offsets of its EXIF and GPS directories; what cannot be set is
// named in `notices`.
void setMetadataTags(
    TIFF* tif, const PageMetadata& metadata, const CustomDirectoryOffsets& offsets, Notices& notices);

} // namespace nconvert

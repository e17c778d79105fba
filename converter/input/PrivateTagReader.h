#pragma once

#include "common/PageLayout.h"
#include "common/TagValue.h"
#include "input/InputFile.h"

#include <string>
#include <tiffio.h>

namespace nconvert {

// Adds to `metadata` the tags of the page's directory that libtiff does not know, as the directory
// stores them (the first entry of a tag): libtiff takes the last of two, cuts a text that lacks its
// final NUL, and drops what it cannot read (a 64-bit value of a classic TIFF, a type it does not know,
// a null count) without a word. Their rationals and texts go to `metadata.exact` too; those without a
// value to copy are named in `metadata.notices`. `pageHandle` is on the page's directory.
void readPrivateTags(
    TIFF* pageHandle, const InputFile& input, const PageLayout& page, PageMetadata& metadata);

// Why a stored entry has no value to copy: "its type (14) is none of TIFF's", "it has no value", ...
std::string whyNoValue(const StoredEntry& entry);

} // namespace nconvert

#pragma once

#include "common/StoredValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tiffio.h>
#include <vector>

namespace nconvert {

// How libtiff's TIFFGetField and TIFFSetField pass the value of a field.
enum class TagShape {
    Counted16, // a uint16_t count, then a pointer to the values
    Counted32, // a uint32_t count, then a pointer to the values
    Text, // a pointer to a NUL-terminated string
    Fixed, // a pointer to the field's fixed number of values
    Scalar, // one value
    Unsupported,
};

TagShape shapeOf(const TIFFField* field);

// One tag's value as libtiff holds it in memory: `count` values of TIFFFieldSetGetSize bytes each
// (rationals as float or double, as the field is defined).
struct TagValue {
    uint32_t tag = 0;
    TIFFDataType type = TIFF_NOTYPE;
    bool unknownToLibtiff = false; // the output learns the field from `type` before taking a value
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
};

// An EXIF or GPS directory: its tags through libtiff, and its rationals and texts exactly as stored,
// written over the values libtiff writes for them.
// `added` holds stored values of fields libtiff left out or cut for their count (a maker note of more
// than 65,535 bytes, a date without its final NUL), added to the directory once written.
struct CustomDirectoryValues {
    std::vector<TagValue> tags;
    std::vector<StoredValue> exact;
    std::vector<StoredValue> added;
};

// What a page carries besides its pixels and the tags copied one by one: the tags libtiff does not know
// (and a few blobs it knows), and its EXIF and GPS directories. `notices` name what is not copied.
// `exact` holds the page directory's rationals and texts that libtiff would change, exactly as stored:
// written over the values libtiff writes for them.
struct PageMetadata {
    std::vector<TagValue> privateTags;
    std::vector<StoredValue> exact;
    std::optional<CustomDirectoryValues> exif;
    std::optional<CustomDirectoryValues> gps;
    std::vector<std::string> notices;
};

} // namespace nconvert

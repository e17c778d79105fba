/*
 * Copies the tags set in a libtiff directory into TagValue records of raw bytes. readTags walks
 * libtiff's tag list for the directory and lets the caller's filter choose tags. Any tag that
 * pointsIntoFile rejects is named in the notices; the rest go to readTag. readTag calls
 * TIFFGetField in the argument form that shapeOf gives for the field, through fetch, and copies
 * count × element size bytes out of libtiff's storage.
 */
#include "input/TagReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace nconvert {

namespace {

// Tags stored as LONG (or as bytes) whose values are positions in the file.
constexpr std::array kOffsetTags {
    330U, // SubIFDs
    513U, // JPEGInterchangeFormat, with its length
    514U,
    519U, // old-style JPEG quantisation and Huffman tables
    520U, 521U,
    34412U, // Zeiss LSM information: a record of file offsets
    34665U, // EXIF directory (read on its own)
    34853U, // GPS directory (read on its own)
    40965U, // EXIF interoperability directory
    50933U, // DNG ExtraCameraProfiles: directory offsets
};

// Fills value.count and returns libtiff's pointer to the values, or null when the tag is unset. A
// Counted16 count arrives as 16 bits and is widened. Text counts its terminating zero, so "abc"
// gives a count of 4.
const void* fetch(TIFF* tif, const TIFFField* field, TagValue& value)
{
    const uint32_t tag = value.tag;
    void* data = nullptr;
    switch (shapeOf(field)) {
    case TagShape::Counted16: {
        uint16_t count = 0;
        if (TIFFGetField(tif, tag, &count, &data) == 1)
            value.count = count;
        return data;
    }
    case TagShape::Counted32:
        return TIFFGetField(tif, tag, &value.count, &data) == 1 ? data : nullptr;
    case TagShape::Text: {
        const char* text = nullptr;
        if (TIFFGetField(tif, tag, &text) != 1 || !text)
            return nullptr;
        value.count = uint32_t(std::strlen(text) + 1);
        return text;
    }
    case TagShape::Fixed:
        // The count of a fixed-length field comes from its definition, not from the file, and is
        // set before the read, even when that read then fails.
        value.count = uint32_t(TIFFFieldReadCount(field));
        return TIFFGetField(tif, tag, &data) == 1 ? data : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

std::optional<TagValue> readTag(TIFF* tif, const TIFFField* field)
{
    TagValue value;
    value.tag = TIFFFieldTag(field);
    value.type = TIFFFieldDataType(field);
    value.unknownToLibtiff = TIFFFieldIsAnonymous(field) != 0;
    // Element size in bytes. A size outside 1 to 8 would not fit the scalar buffer below, so such
    // tags are skipped.
    const int size = TIFFFieldSetGetSize(field);
    if (size <= 0 || size > 8)
        return std::nullopt;
    if (shapeOf(field) == TagShape::Scalar) {
        // A single value is written into this zeroed, 8-byte-aligned buffer and only its first
        // size bytes are kept: a SHORT keeps bytes 0 and 1.
        alignas(8) uint8_t scalar[8] {};
        if (TIFFGetField(tif, value.tag, scalar) != 1)
            return std::nullopt;
        value.count = 1;
        value.bytes.assign(scalar, scalar + size);
        return value;
    }
    const auto* data = static_cast<const uint8_t*>(fetch(tif, field, value));
    if (!data || value.count == 0)
        return std::nullopt;
    // Widened to 64 bits before multiplying, since a 32-bit count of 8-byte values can pass 32
    // bits.
    value.bytes.assign(data, data + uint64_t(value.count) * uint64_t(size));
    return value;
}

bool pointsIntoFile(uint32_t tag, TIFFDataType type)
{
    if (type == TIFF_IFD || type == TIFF_IFD8)
        return true;
    // Besides IFD-typed values, tags known to hold offsets are found by number in kOffsetTags,
    // whatever type they are stored as.
    return std::find(kOffsetTags.begin(), kOffsetTags.end(), tag) != kOffsetTags.end();
}

std::string tagText(const TIFFField* field)
{
    const std::string number = "tag " + std::to_string(TIFFFieldTag(field));
    return TIFFFieldIsAnonymous(field) ? number : number + " (" + TIFFFieldName(field) + ")";
}

std::vector<TagValue> readTags(
    TIFF* tif, bool (*wanted)(const TIFFField*), const std::string& where, std::vector<std::string>& notices)
{
    std::vector<TagValue> values;
    const int count = TIFFGetTagListCount(tif);
    for (int index = 0; index < count; ++index) {
        const TIFFField* field = TIFFFindField(tif, TIFFGetTagListEntry(tif, index), TIFF_ANY);
        if (!field || !wanted(field))
            continue;
        // Tags with no field from TIFFFindField, or that readTag finds unset or empty, are dropped
        // without a notice.
        if (pointsIntoFile(TIFFFieldTag(field), TIFFFieldDataType(field)))
            notices.push_back(where + tagText(field) + " not copied: it points into the input file");
        else if (std::optional<TagValue> value = readTag(tif, field))
            values.push_back(std::move(*value));
    }
    return values;
}

} // namespace nconvert

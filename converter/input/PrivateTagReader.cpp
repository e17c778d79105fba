/*
 * Copies into PageMetadata the directory entries that libtiff has no proper field for, reading the
 * directory straight from the file. Each tag is taken once, from its first entry. Values that can
 * be held become TagValues in libtiff's in-memory form through inLibtiffForm, and the others are
 * named in the notices with a reason from whyNoValue.
 */
#include "input/PrivateTagReader.h"

#include "input/TagReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nconvert {

namespace {

// Appends the value's bytes in the machine's order.
template <typename T> void append(std::vector<uint8_t>& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A stored value in the form libtiff takes it: numbers in the machine's order, rationals as float.
TagValue inLibtiffForm(const StoredValue& stored)
{
    // The count is narrowed to 32 bits; readPrivateTags sends larger counts to the notices before
    // this runs.
    TagValue value { stored.tag, TIFFDataType(stored.type), true, uint32_t(stored.count), {} };
    const bool machineOrder = stored.bigEndian == (std::endian::native == std::endian::big);
    // Bytes are kept as stored when they are already in machine order, or when each value is one
    // byte and order cannot matter. Rationals are always rebuilt.
    if (!isRationalType(stored.type) && (machineOrder || storedTypeSize(stored.type) == 1)) {
        value.bytes = stored.bytes;
        return value;
    }
    value.bytes.reserve(stored.count * 8);
    for (size_t i = 0; i < stored.count; ++i) {
        if (isRationalType(stored.type)) {
            const uint64_t numerator = stored.number(2 * i);
            const uint64_t denominator = stored.number(2 * i + 1);
            // A signed part is its low 32 bits read as int32, so 0xFFFFFFFF gives -1. A zero
            // denominator yields 0 instead of an infinity or NaN. For example, 1/3 becomes
            // 0.33333334f.
            const double top = stored.type == TIFF_SRATIONAL ? double(int32_t(numerator)) : double(numerator);
            const double bottom
                = stored.type == TIFF_SRATIONAL ? double(int32_t(denominator)) : double(denominator);
            append(value.bytes, float(bottom == 0 ? 0 : top / bottom));
            continue;
        }
        // Other numbers are rewritten at their stored width; size 8, and any size not listed, is
        // written as the full 64-bit number.
        switch (storedTypeSize(stored.type)) {
        case 1:
            append(value.bytes, uint8_t(stored.number(i)));
            break;
        case 2:
            append(value.bytes, uint16_t(stored.number(i)));
            break;
        case 4:
            append(value.bytes, uint32_t(stored.number(i)));
            break;
        default:
            append(value.bytes, stored.number(i));
        }
    }
    return value;
}

bool isPrivate(TIFF* tif, uint16_t tag)
{
    // libtiff registers an anonymous field for a tag it meets without knowing it, so such a tag
    // counts as private too.
    const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
    return !field || TIFFFieldIsAnonymous(field);
}

} // namespace

void readPrivateTags(TIFF* pageHandle, const InputFile& input, const PageLayout& page, PageMetadata& metadata)
{
    const auto entries = readStoredDirectory(input.fd(), page.directoryOffset, input.format());
    if (!entries)
        return;
    std::vector<uint16_t> seen;
    for (const StoredEntry& entry : *entries) {
        // Later entries of a tag already seen are skipped, so the first stored entry wins.
        if (std::find(seen.begin(), seen.end(), entry.tag) != seen.end() || !isPrivate(pageHandle, entry.tag))
            continue;
        seen.push_back(entry.tag);
        const std::string name = "tag " + std::to_string(entry.tag) + " not copied: ";
        // An entry of an unknown type is not read at all; whyNoValue explains it by its type.
        const std::optional<StoredValue> stored = storedTypeSize(entry.type) == 0
            ? std::nullopt
            : readStoredValue(input.fd(), entry, input.format());
        // A tag that pointsIntoFile flags is only noted, even when its value was read.
        if (storedTypeSize(entry.type) != 0 && pointsIntoFile(entry.tag, TIFFDataType(entry.type)))
            metadata.notices.push_back(name + "it points into the input file");
        else if (!stored || entry.count == 0 || stored->count > UINT32_MAX)
            metadata.notices.push_back(name + whyNoValue(entry));
        else
            metadata.privateTags.push_back(inLibtiffForm(*stored));
        // Rationals and texts that were read go to `exact` whichever branch above was taken,
        // including those only noted.
        if (stored && (isRationalType(stored->type) || stored->type == TIFF_ASCII))
            metadata.exact.push_back(*stored);
    }
}

std::string whyNoValue(const StoredEntry& entry)
{
    // The reasons are checked in a fixed order: an unknown type first, then a zero count; anything
    // else counts as unreadable.
    if (storedTypeSize(entry.type) == 0)
        return "its type (" + std::to_string(entry.type) + ") is none of TIFF's";
    return entry.count == 0 ? "it has no value" : "its value cannot be read";
}

} // namespace nconvert

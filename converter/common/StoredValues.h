#pragma once

#include "common/StoredDirectory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nconvert {

// One tag's value exactly as a directory stores it: its type, its count and its bytes in the byte
// order of `format`. libtiff hands some values over changed (rationals as float, texts cut at the
// first NUL or without their last byte); these keep them exact.
struct StoredValue {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint64_t count = 0;
    std::vector<uint8_t> bytes;
    bool bigEndian = false;

    // The values as numbers of the type's size (rationals: numerator and denominator in turn), for
    // tests and for building the value libtiff takes.
    uint64_t number(size_t index) const;
};

// The C string libtiff is given for a stored text: its bytes, a NUL inside one replaced by a space and
// a final NUL left off, so that libtiff writes a value of the stored size (or one NUL longer, where the
// stored text lacks it) that the stored bytes then replace.
std::string textPlaceholder(const StoredValue& text);

// The value of `entry`; none when its type is not TIFF's or its bytes lie outside the file or pass
// kMaxStoredValueBytes (the tag values of a page are bounded before, see TagValueBound).
std::optional<StoredValue> readStoredValue(int fd, const StoredEntry& entry, StoredFormat format);

// The values of the directory at `offset` whose tag and type `wanted` accepts, the first entry of a
// tag only (the one libtiff and other readers take).
std::vector<StoredValue> readStoredValues(
    int fd, uint64_t offset, StoredFormat format, bool (*wanted)(uint16_t tag, uint16_t type));

// Writes `values` over the values of the same tags in the directory at `offset`, where that directory
// holds them with the same type and size, or (a text) with one NUL byte more. Returns the tags of
// `values` that found no such entry, none when a write fails.
std::optional<std::vector<uint16_t>> overwriteStoredValues(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values);

// Writes at the end of the file a copy of the directory at `offset` with `values` added as entries in
// tag order, their bytes before it; returns the copy's offset, none when a read or write fails.
std::optional<uint64_t> appendWithValues(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values);

} // namespace nconvert

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace nconvert {

// How a TIFF file stores numbers.
struct StoredFormat {
    bool bigTiff = false;
    bool bigEndian = false;
};

// One entry of a directory exactly as stored: its tag, type, count and where its value bytes lie (in
// the entry itself when they fit).
struct StoredEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint64_t count = 0;
    uint64_t position = 0;
    // count values of the type; 0 for a type TIFF does not define, saturated instead of overflowing.
    uint64_t valueBytes() const;
};

// Bytes per value of a TIFF type; 0 for a type TIFF does not define.
uint64_t storedTypeSize(uint16_t type);

// RATIONAL or SRATIONAL: two 32-bit words per value.
inline bool isRationalType(uint16_t type)
{
    return type == 5 || type == 10;
}

// The entries of the directory at `offset`, in stored order; none when it cannot be read or holds more
// entries than libtiff reads.
std::optional<std::vector<StoredEntry>> readStoredDirectory(int fd, uint64_t offset, StoredFormat format);

// The first value of `entry` as an unsigned number (an offset, a count); none when unreadable.
std::optional<uint64_t> readStoredNumber(int fd, const StoredEntry& entry, StoredFormat format);

// The offset of the directory after the one at `offset` (after the header when `offset` is 0); none
// when it cannot be read.
std::optional<uint64_t> nextDirectoryOffset(int fd, uint64_t offset, StoredFormat format);

} // namespace nconvert

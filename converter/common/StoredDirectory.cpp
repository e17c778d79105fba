/*
 * Parses TIFF and BigTIFF directories straight from the file, without libtiff: the entry count,
 * each entry record, where its value bytes lie, and the link to the next directory. Field widths
 * follow StoredFormat: count, entry and field are 2/12/4 bytes for classic TIFF and 8/20/8 for
 * BigTIFF. Every read goes through readExactly, so a short file gives nullopt rather than partial
 * data.
 */
#include "common/StoredDirectory.h"

#include "common/PositionedIo.h"

#include <limits>

namespace nconvert {

namespace {

constexpr uint64_t kMaxEntries = 4096; // libtiff refuses a directory of more

int countBytes(StoredFormat format)
{
    return format.bigTiff ? 8 : 2;
}

// An entry is tag (2), type (2), count (field), then the value or its offset (field): 12 bytes
// classic, 20 BigTIFF.
int entryBytes(StoredFormat format)
{
    return format.bigTiff ? 20 : 12;
}

int fieldBytes(StoredFormat format)
{
    return format.bigTiff ? 8 : 4;
}

std::optional<uint64_t> entryCount(int fd, uint64_t offset, StoredFormat format)
{
    uint8_t countField[8] {};
    if (!readExactly(fd, countField, size_t(countBytes(format)), offset))
        return std::nullopt;
    const uint64_t count = storedNumber(countField, countBytes(format), format.bigEndian);
    // Refusing a count above the cap before any buffer is sized stops a damaged count from causing
    // a huge allocation.
    if (count > kMaxEntries)
        return std::nullopt;
    return count;
}

} // namespace

uint64_t storedTypeSize(uint16_t type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4: // LONG
    case 9: // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5: // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
    case 16: // LONG8
    case 17: // SLONG8
    case 18: // IFD8
        return 8;
    default:
        return 0;
    }
}

uint64_t StoredEntry::valueBytes() const
{
    const uint64_t size = storedTypeSize(type);
    // Saturating makes a huge count compare as too large for the entry and for any size limit,
    // instead of wrapping to a small size.
    if (size != 0 && count > std::numeric_limits<uint64_t>::max() / size)
        return std::numeric_limits<uint64_t>::max();
    return count * size;
}

std::optional<std::vector<StoredEntry>> readStoredDirectory(int fd, uint64_t offset, StoredFormat format)
{
    const std::optional<uint64_t> count = entryCount(fd, offset, format);
    if (!count)
        return std::nullopt;
    const uint64_t first = offset + uint64_t(countBytes(format));
    // At most 4096 entries of 20 bytes, so this buffer stays under 82 KB.
    std::vector<uint8_t> bytes(*count * uint64_t(entryBytes(format)));
    if (!readExactly(fd, bytes.data(), bytes.size(), first))
        return std::nullopt;
    const int field = fieldBytes(format);
    std::vector<StoredEntry> entries;
    entries.reserve(*count);
    for (uint64_t i = 0; i < *count; ++i) {
        const uint8_t* raw = bytes.data() + i * uint64_t(entryBytes(format));
        StoredEntry entry;
        entry.tag = uint16_t(storedNumber(raw, 2, format.bigEndian));
        entry.type = uint16_t(storedNumber(raw + 2, 2, format.bigEndian));
        entry.count = storedNumber(raw + 4, field, format.bigEndian);
        // Values that fit the field sit in the entry itself, after tag, type and count. For
        // example, classic entry 3 of a directory at 100 has its value at 102+36+4+4=146. An
        // undefined type has 0 value bytes, so it counts as inline.
        const bool inside = entry.valueBytes() <= uint64_t(field);
        entry.position = inside ? first + i * uint64_t(entryBytes(format)) + 4 + uint64_t(field)
                                : storedNumber(raw + 4 + field, field, format.bigEndian);
        entries.push_back(entry);
    }
    return entries;
}

std::optional<uint64_t> readStoredNumber(int fd, const StoredEntry& entry, StoredFormat format)
{
    const uint64_t size = storedTypeSize(entry.type);
    // Only the first value is read, in the type's own width. An undefined type or an empty entry
    // gives nothing.
    if (entry.count == 0 || size == 0 || size > 8)
        return std::nullopt;
    uint8_t bytes[8] {};
    if (!readExactly(fd, bytes, size_t(size), entry.position))
        return std::nullopt;
    return storedNumber(bytes, int(size), format.bigEndian);
}

std::optional<uint64_t> nextDirectoryOffset(int fd, uint64_t offset, StoredFormat format)
{
    uint64_t link = format.bigTiff ? 8 : 4; // the header's first-directory field
    if (offset != 0) {
        const std::optional<uint64_t> count = entryCount(fd, offset, format);
        if (!count)
            return std::nullopt;
        // The link follows the count and all entries. For example, classic with 10 entries at 100
        // gives 100+2+120=222.
        link = offset + uint64_t(countBytes(format)) + *count * uint64_t(entryBytes(format));
    }
    uint8_t field[8] {};
    if (!readExactly(fd, field, size_t(fieldBytes(format)), link))
        return std::nullopt;
    return storedNumber(field, fieldBytes(format), format.bigEndian);
}

} // namespace nconvert

/*
 * Reads chosen tag values byte for byte from a directory, writes such bytes back over entries of
 * the same tag, type and size, or appends a copy of a directory with values added. A StoredValue
 * keeps its bytes in the byte order of the file it came from; inByteOrder swaps them per number
 * unit when the target file's order differs. textPlaceholder gives libtiff a text of matching
 * length for the overwrite to land on.
 */
#include "common/StoredValues.h"

#include "common/PositionedIo.h"

#include <algorithm>
#include <sys/stat.h>

namespace nconvert {

namespace {

// Upper bound on one value read: 1 GiB.
constexpr uint64_t kMaxStoredValueBytes = 1ULL << 30;
constexpr uint16_t kAscii = 2;

// The size of the numbers whose byte order a type's values follow.
size_t swapUnit(uint16_t type)
{
    // Rationals swap as two 4-byte words, not one 8-byte number. BYTE, ASCII and UNDEFINED have
    // unit 1 and never swap.
    return isRationalType(type) ? 4 : size_t(storedTypeSize(type));
}

std::vector<uint8_t> inByteOrder(const StoredValue& value, bool bigEndian)
{
    std::vector<uint8_t> bytes = value.bytes;
    const size_t unit = swapUnit(value.type);
    if (bigEndian != value.bigEndian && unit > 1) {
        // Reverses each unit in place. For example, a SHORT stored little-endian as 02 01 becomes
        // 01 02 for a big-endian file.
        for (size_t at = 0; at + unit <= bytes.size(); at += unit)
            std::reverse(bytes.begin() + long(at), bytes.begin() + long(at + unit));
    }
    return bytes;
}

// How many of the stored bytes go over `entry`: all when it holds as many, all but the added NUL of
// a text that lacked it; none otherwise.
std::optional<uint64_t> fittingBytes(const StoredEntry& entry, const StoredValue& value)
{
    if (entry.tag != value.tag || entry.type != value.type)
        return std::nullopt;
    if (entry.valueBytes() == value.bytes.size())
        return value.bytes.size();
    // A text stored without its final NUL gets one from libtiff, so the entry counts one more. The
    // stored bytes are written and the NUL after them stays.
    if (value.type == kAscii && entry.count == value.count + 1)
        return value.bytes.size();
    return std::nullopt;
}

} // namespace

uint64_t StoredValue::number(size_t index) const
{
    const size_t unit = swapUnit(type);
    // An index past the bytes, or an undefined type, gives 0 rather than failing.
    if (unit == 0 || (index + 1) * unit > bytes.size())
        return 0;
    return storedNumber(bytes.data() + index * unit, int(unit), bigEndian);
}

std::string textPlaceholder(const StoredValue& text)
{
    std::string placeholder(text.bytes.begin(), text.bytes.end());
    // Dropping one trailing NUL lets libtiff add its own. Turning inner NULs into spaces stops
    // libtiff from cutting the text short.
    if (!placeholder.empty() && placeholder.back() == '\0')
        placeholder.pop_back();
    std::replace(placeholder.begin(), placeholder.end(), '\0', ' ');
    return placeholder;
}

std::optional<StoredValue> readStoredValue(int fd, const StoredEntry& entry, StoredFormat format)
{
    const uint64_t size = entry.valueBytes();
    struct stat file { };
    // The size is compared with what remains after the position, as a subtraction, so the check
    // cannot overflow.
    if (storedTypeSize(entry.type) == 0 || size > kMaxStoredValueBytes || fstat(fd, &file) != 0
        || entry.position > uint64_t(file.st_size) || size > uint64_t(file.st_size) - entry.position)
        return std::nullopt; // nothing is allocated for bytes the file does not hold
    StoredValue value { entry.tag, entry.type, entry.count, std::vector<uint8_t>(size), format.bigEndian };
    if (size > 0 && !readExactly(fd, value.bytes.data(), size, entry.position))
        return std::nullopt;
    return value;
}

std::vector<StoredValue> readStoredValues(
    int fd, uint64_t offset, StoredFormat format, bool (*wanted)(uint16_t tag, uint16_t type))
{
    std::vector<StoredValue> values;
    const auto entries = readStoredDirectory(fd, offset, format);
    if (!entries)
        return values;
    std::vector<uint16_t> seen;
    for (const StoredEntry& entry : *entries) {
        // Only the first entry of a tag is considered, even when wanted rejects it.
        if (std::find(seen.begin(), seen.end(), entry.tag) != seen.end())
            continue;
        seen.push_back(entry.tag);
        if (!wanted(entry.tag, entry.type))
            continue;
        if (std::optional<StoredValue> value = readStoredValue(fd, entry, format))
            values.push_back(std::move(*value));
    }
    return values;
}

std::optional<std::vector<uint16_t>> overwriteStoredValues(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values)
{
    std::vector<uint16_t> missed;
    // Empty input succeeds without reading the directory.
    if (values.empty())
        return missed;
    const auto entries = readStoredDirectory(fd, offset, format);
    if (!entries)
        return std::nullopt;
    for (const StoredValue& value : values) {
        // The first entry that fits is used. A tag with none is reported as missed, not written.
        const auto fitting = std::find_if(entries->begin(), entries->end(),
            [&value](const StoredEntry& entry) { return fittingBytes(entry, value).has_value(); });
        if (fitting == entries->end()) {
            missed.push_back(value.tag);
            continue;
        }
        const std::vector<uint8_t> bytes = inByteOrder(value, format.bigEndian);
        if (!bytes.empty() && !writeExactly(fd, bytes.data(), bytes.size(), fitting->position))
            return std::nullopt;
    }
    return missed;
}

} // namespace nconvert

namespace nconvert {

namespace {

void putNumber(std::vector<uint8_t>& out, uint64_t value, int size, bool bigEndian)
{
    for (int i = 0; i < size; ++i)
        out.push_back(uint8_t(value >> (8 * (bigEndian ? size - 1 - i : i))));
}

// One entry of `format` for `value`, whose bytes lie at `position` when they do not fit the entry.
std::vector<uint8_t> entryFor(const StoredValue& value, uint64_t position, StoredFormat format)
{
    const int field = format.bigTiff ? 8 : 4;
    std::vector<uint8_t> entry;
    putNumber(entry, value.tag, 2, format.bigEndian);
    putNumber(entry, value.type, 2, format.bigEndian);
    putNumber(entry, value.count, field, format.bigEndian);
    if (value.bytes.size() <= size_t(field)) {
        entry.insert(entry.end(), value.bytes.begin(), value.bytes.end());
        entry.resize(4 + 2 * size_t(field), 0);
    } else {
        putNumber(entry, position, field, format.bigEndian);
    }
    return entry;
}

} // namespace

std::optional<uint64_t> appendWithValues(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values)
{
    const uint64_t countBytes = format.bigTiff ? 8 : 2;
    const size_t entryBytes = format.bigTiff ? 20 : 12;
    const int fieldBytes = format.bigTiff ? 8 : 4;
    const auto entries = readStoredDirectory(fd, offset, format);
    struct stat info { };
    if (!entries || fstat(fd, &info) != 0)
        return std::nullopt;
    std::vector<std::vector<uint8_t>> rows; // the entries as written, then the added ones
    for (size_t i = 0; i < entries->size(); ++i) {
        rows.emplace_back(entryBytes);
        if (!readExactly(fd, rows.back().data(), entryBytes, offset + countBytes + i * entryBytes))
            return std::nullopt;
    }
    const uint64_t start = uint64_t(info.st_size);
    // An odd file size gets one pad byte first. For example, a file of 1001 bytes puts the first
    // value at 1002.
    std::vector<uint8_t> tail(start % 2, 0); // values and directories start on a word boundary
    for (const StoredValue& value : values) {
        const std::vector<uint8_t> bytes = inByteOrder(value, format.bigEndian);
        // The offset is taken before this value's bytes are added. Inline values add only the pad
        // that keeps the next start even.
        rows.push_back(entryFor(value, start + tail.size(), format));
        if (bytes.size() > size_t(fieldBytes))
            tail.insert(tail.end(), bytes.begin(), bytes.end());
        if ((start + tail.size()) % 2)
            tail.push_back(0);
    }
    // Directory entries go in ascending tag order. Stable sorting keeps the stored order among
    // equal tags.
    std::stable_sort(rows.begin(), rows.end(), [&format](const auto& a, const auto& b) {
        return storedNumber(a.data(), 2, format.bigEndian) < storedNumber(b.data(), 2, format.bigEndian);
    });
    const uint64_t directoryOffset = start + tail.size();
    putNumber(tail, rows.size(), int(countBytes), format.bigEndian);
    for (const auto& row : rows)
        tail.insert(tail.end(), row.begin(), row.end());
    // The copy ends with a zero next-directory link.
    putNumber(tail, 0, fieldBytes, format.bigEndian);
    if (!writeExactly(fd, tail.data(), tail.size(), start))
        return std::nullopt;
    return directoryOffset;
}

} // namespace nconvert

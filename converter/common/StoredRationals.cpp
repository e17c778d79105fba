#include "common/StoredRationals.h"

#include "common/PositionedIo.h"

namespace nconvert {

namespace {

constexpr uint64_t kMaxEntries = 4096;
constexpr uint64_t kMaxRationals = 1 << 16; // per tag: more is no camera's metadata

// One rational entry: its tag, type, count and where its values lie.
struct RationalEntry {
    uint16_t tag;
    uint16_t type;
    uint64_t count;
    uint64_t position;
};

bool isRational(uint16_t type)
{
    return type == 5 || type == 10;
}

// The number of entries of the directory at `offset`; none when unreadable or beyond the cap.
std::optional<uint64_t> entryCount(int fd, uint64_t offset, StoredFormat format)
{
    const int countBytes = format.bigTiff ? 8 : 2;
    uint8_t countField[8] {};
    if (!readExactly(fd, countField, size_t(countBytes), offset))
        return std::nullopt;
    const uint64_t count = storedNumber(countField, countBytes, format.bigEndian);
    if (count > kMaxEntries)
        return std::nullopt;
    return count;
}

std::optional<std::vector<RationalEntry>> rationalEntries(int fd, uint64_t offset, StoredFormat format)
{
    const int countBytes = format.bigTiff ? 8 : 2;
    const int entryBytes = format.bigTiff ? 20 : 12;
    const int valueBytes = format.bigTiff ? 8 : 4;
    const std::optional<uint64_t> count = entryCount(fd, offset, format);
    if (!count)
        return std::nullopt;
    std::vector<uint8_t> bytes(*count * uint64_t(entryBytes));
    if (!readExactly(fd, bytes.data(), bytes.size(), offset + uint64_t(countBytes)))
        return std::nullopt;
    std::vector<RationalEntry> entries;
    for (uint64_t i = 0; i < *count; ++i) {
        const uint8_t* entry = bytes.data() + i * uint64_t(entryBytes);
        const uint16_t type = uint16_t(storedNumber(entry + 2, 2, format.bigEndian));
        const uint64_t values = storedNumber(entry + 4, valueBytes, format.bigEndian);
        if (!isRational(type) || values == 0 || values > kMaxRationals)
            continue;
        const uint64_t field
            = offset + uint64_t(countBytes) + i * uint64_t(entryBytes) + 4 + uint64_t(valueBytes);
        const bool inside = values * 8 <= uint64_t(valueBytes);
        const uint64_t position
            = inside ? field : storedNumber(entry + 4 + valueBytes, valueBytes, format.bigEndian);
        entries.push_back({ uint16_t(storedNumber(entry, 2, format.bigEndian)), type, values, position });
    }
    return entries;
}

} // namespace

std::vector<StoredRationals> readStoredRationals(int fd, uint64_t offset, StoredFormat format)
{
    std::vector<StoredRationals> rationals;
    const auto entries = rationalEntries(fd, offset, format);
    if (!entries)
        return rationals;
    for (const RationalEntry& entry : *entries) {
        std::vector<uint8_t> bytes(entry.count * 8);
        if (!readExactly(fd, bytes.data(), bytes.size(), entry.position))
            continue;
        StoredRationals stored { entry.tag, entry.type, std::vector<uint32_t>(entry.count * 2) };
        for (size_t word = 0; word < stored.words.size(); ++word)
            stored.words[word] = uint32_t(storedNumber(bytes.data() + word * 4, 4, format.bigEndian));
        rationals.push_back(std::move(stored));
    }
    return rationals;
}

std::optional<uint64_t> nextDirectoryOffset(int fd, uint64_t offset, StoredFormat format)
{
    const int offsetBytes = format.bigTiff ? 8 : 4;
    uint64_t link = format.bigTiff ? 8 : 4; // the header's first-directory field
    if (offset != 0) {
        const std::optional<uint64_t> count = entryCount(fd, offset, format);
        if (!count)
            return std::nullopt;
        link = offset + uint64_t(format.bigTiff ? 8 : 2) + *count * uint64_t(format.bigTiff ? 20 : 12);
    }
    uint8_t field[8] {};
    if (!readExactly(fd, field, size_t(offsetBytes), link))
        return std::nullopt;
    return storedNumber(field, offsetBytes, format.bigEndian);
}

bool overwriteStoredRationals(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredRationals>& rationals)
{
    const auto entries = rationalEntries(fd, offset, format);
    if (!entries)
        return false;
    for (const RationalEntry& entry : *entries) {
        for (const StoredRationals& stored : rationals) {
            if (stored.tag != entry.tag || stored.type != entry.type
                || stored.words.size() != entry.count * 2)
                continue;
            std::vector<uint8_t> bytes;
            for (uint32_t word : stored.words)
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(uint8_t(word >> (8 * (format.bigEndian ? 3 - i : i))));
            if (!writeExactly(fd, bytes.data(), bytes.size(), entry.position))
                return false;
        }
    }
    return true;
}

} // namespace nconvert

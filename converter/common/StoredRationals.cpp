/*
 * Reads the RATIONAL and SRATIONAL values of one directory as raw 32-bit words, and writes such
 * words back over matching entries in place without changing the file's size. Both functions
 * filter the directory the same way, so only rational entries with 1 to 65536 values are ever read
 * or written. A value is rewritten only where tag, type and word count all match.
 */
#include "common/StoredRationals.h"

#include "common/PositionedIo.h"

namespace nconvert {

namespace {

constexpr uint64_t kMaxRationals = 1 << 16; // per tag: more is no camera's metadata

bool isRational(uint16_t type)
{
    return type == 5 || type == 10;
}

std::optional<std::vector<StoredEntry>> rationalEntries(int fd, uint64_t offset, StoredFormat format)
{
    auto entries = readStoredDirectory(fd, offset, format);
    if (entries)
        std::erase_if(*entries, [](const StoredEntry& entry) {
            // The cap bounds the count*8 byte buffer below, and empty entries have nothing to
            // copy.
            return !isRational(entry.type) || entry.count == 0 || entry.count > kMaxRationals;
        });
    return entries;
}

} // namespace

std::vector<StoredRationals> readStoredRationals(int fd, uint64_t offset, StoredFormat format)
{
    std::vector<StoredRationals> rationals;
    const auto entries = rationalEntries(fd, offset, format);
    if (!entries)
        return rationals;
    for (const StoredEntry& entry : *entries) {
        // Each rational is two words, numerator then denominator, so count values take count*8
        // bytes. An unreadable entry is dropped while the others are still returned.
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

bool overwriteStoredRationals(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredRationals>& rationals)
{
    const auto entries = rationalEntries(fd, offset, format);
    if (!entries)
        return false;
    for (const StoredEntry& entry : *entries) {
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

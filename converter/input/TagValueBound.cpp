/*
 * Bounds the tag-value bytes each page of the input may hold, reading the page directories as
 * stored before libtiff parses them. maxTagValueBytes turns the environment limit into bytes.
 * checkTagValueBytes walks the chain of page directories and totals each page's value bytes
 * together with those of its EXIF and GPS directories. It throws at the first page whose total is
 * over the limit.
 */
#include "input/TagValueBound.h"

#include "common/Failure.h"
#include "common/Limits.h"
#include "common/StoredDirectory.h"

#include <cstdlib>
#include <set>
#include <string>

namespace nconvert {

namespace {

constexpr const char* kLimitVariable = "VELMORA_MAX_TAG_MIB";
constexpr uint64_t kMostMiB = 1ULL << 20; // a limit of a TiB is no limit: more is a typing error

bool isStripOrTilePosition(uint16_t tag)
{
    return tag == 273 || tag == 279 || tag == 324 || tag == 325;
}

bool isMetadataDirectory(uint16_t tag)
{
    return tag == 34665 || tag == 34853; // EXIF, GPS: libtiff reads them for the page
}

// The bytes of the values that lie within the file (libtiff reads no other).
uint64_t valueBytes(const std::vector<StoredEntry>& entries, uint64_t fileSize)
{
    uint64_t total = 0;
    for (const StoredEntry& entry : entries) {
        const uint64_t bytes = entry.valueBytes();
        // bytes > fileSize is tested first so that fileSize - bytes cannot wrap. An entry of 100
        // bytes at position 950 in a 1000-byte file is skipped.
        if (isStripOrTilePosition(entry.tag) || bytes > fileSize || entry.position > fileSize - bytes)
            continue;
        total += bytes;
    }
    return total;
}

uint64_t pageValueBytes(const InputFile& input, const std::vector<StoredEntry>& entries)
{
    uint64_t total = valueBytes(entries, input.size());
    for (const StoredEntry& entry : entries) {
        // Only a single offset is followed, one level deep: directories that the EXIF or GPS
        // directory itself points to are not counted.
        if (!isMetadataDirectory(entry.tag) || entry.count != 1)
            continue;
        const std::optional<uint64_t> offset = readStoredNumber(input.fd(), entry, input.format());
        const auto directory
            = offset ? readStoredDirectory(input.fd(), *offset, input.format()) : std::nullopt;
        if (directory)
            total += valueBytes(*directory, input.size());
    }
    return total;
}

std::string mib(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

uint64_t maxTagValueBytes()
{
    const char* text = std::getenv(kLimitVariable);
    if (!text)
        return kDefaultMaxTagValueMiB << 20;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // strtoull alone would accept leading spaces and a sign, so the first character must be a
    // digit and the whole text must be consumed. For example, "64" gives 64 << 20 = 67108864
    // bytes.
    if (*text < '0' || *text > '9' || *end != '\0' || value == 0 || value > kMostMiB)
        throw Failure(std::string(kLimitVariable) + " must be a whole number of MiB from 1 to "
                + std::to_string(kMostMiB),
            ExitUsage);
    return uint64_t(value) << 20;
}

void checkTagValueBytes(const InputFile& input, uint64_t limit)
{
    std::set<uint64_t> seen; // a chain that loops is libtiff's to report
    // The walk ends without throwing at a zero or unreadable next offset, after kMaxPages pages,
    // or at an unreadable or repeated directory.
    std::optional<uint64_t> offset = nextDirectoryOffset(input.fd(), 0, input.format());
    for (uint32_t page = 0; offset && *offset != 0 && page < kMaxPages; ++page) {
        const auto entries = readStoredDirectory(input.fd(), *offset, input.format());
        if (!entries || !seen.insert(*offset).second)
            return;
        const uint64_t bytes = pageValueBytes(input, *entries);
        // mib rounds down, so "more than" marks a total that is not a whole MiB: 3 MiB plus one
        // byte reads "more than 3 MiB".
        if (bytes > limit)
            throw Failure("cannot read input: page " + std::to_string(page + 1) + " has "
                + std::string(bytes % (1 << 20) ? "more than " : "") + mib(bytes)
                + " of tag values; the limit is " + mib(limit) + " (" + kLimitVariable + ")");
        offset = nextDirectoryOffset(input.fd(), *offset, input.format());
    }
}

} // namespace nconvert

/*
 * Assembles a classic little-endian TIFF in memory. addData and addDirectory append to m_data,
 * which bytes() places right after the 8-byte header, so each returned offset is 8 plus m_data's
 * length at the time of the call. bytes() then writes the page directories after all the data,
 * each linked to the next. Entries are sorted by tag before they are stored, and data and
 * out-of-line values are padded to even lengths so that later offsets stay even.
 */
#include "HandBuiltTiff.h"

#include <algorithm>

namespace nconvert_test {

namespace {

using Entry = HandBuiltTiff::Entry;

// Writes the `size` lowest bytes of the value, lowest first, as little-endian TIFF requires.
void put(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

uint32_t entryCount(const Entry& entry)
{
    // Explicit values fix the count; otherwise `count` is written as given, which lets an entry
    // declare a count that matches nothing stored.
    return entry.values.empty() ? entry.count : uint32_t(entry.values.size());
}

int valueSize(const Entry& entry)
{
    // SHORT (type 3) values take 2 bytes; every other type is written as 4-byte values.
    return entry.type == 3 ? 2 : 4;
}

std::vector<uint8_t> storedValues(const Entry& entry)
{
    if (!entry.bytes.empty())
        return entry.bytes;
    std::vector<uint8_t> stored;
    for (uint32_t value : entry.values)
        put(stored, value, valueSize(entry));
    return stored;
}

void sortByTag(std::vector<Entry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
}

// Appends a directory and, after it, the values too large for its entries; `base` is the file offset
// of `out`'s first byte. The directory links to what follows its values when `linked`.
void appendDirectory(std::vector<uint8_t>& out, uint64_t base, const std::vector<Entry>& entries, bool linked)
{
    // 2-byte entry count, 12 bytes per entry, then a 4-byte next-directory offset: 3 entries give
    // 2 + 36 + 4 = 42 bytes.
    const uint64_t directorySize = 2 + 12 * entries.size() + 4;
    const uint64_t outOfLine = base + out.size() + directorySize;
    std::vector<uint8_t> values;
    put(out, entries.size(), 2);
    for (const Entry& entry : entries) {
        put(out, entry.tag, 2);
        put(out, entry.type, 2);
        put(out, entryCount(entry), 4);
        const std::vector<uint8_t> stored = storedValues(entry);
        // No values and no bytes: the value field holds rawValue verbatim.
        if (stored.empty()) {
            put(out, entry.rawValue, 4);
            continue;
        }
        // More than 4 bytes cannot fit in the value field, so they go after the directory at
        // outOfLine, and the entry stores their offset; each block is padded to an even length.
        if (stored.size() > 4) {
            put(out, outOfLine + values.size(), 4);
            values.insert(values.end(), stored.begin(), stored.end());
            if (values.size() % 2)
                values.push_back(0);
            continue;
        }
        // Up to 4 bytes sit inline, left-justified and zero-filled: one SHORT gives 2 value bytes
        // and 2 zero bytes.
        out.insert(out.end(), stored.begin(), stored.end());
        put(out, 0, int(4 - stored.size()));
    }
    // When linked, the next directory starts right after these out-of-line values, which is
    // exactly where the next appendDirectory call writes.
    put(out, linked ? outOfLine + values.size() : 0, 4);
    out.insert(out.end(), values.begin(), values.end());
}

} // namespace

uint32_t HandBuiltTiff::addData(const std::vector<uint8_t>& bytes)
{
    const uint32_t offset = 8 + uint32_t(m_data.size());
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    if (m_data.size() % 2)
        m_data.push_back(0);
    return offset;
}

uint32_t HandBuiltTiff::addDirectory(std::vector<Entry> entries)
{
    sortByTag(entries);
    const uint32_t offset = 8 + uint32_t(m_data.size());
    // Base 8 because m_data will follow the 8-byte header; the directory is not linked, so it
    // stays outside the page chain.
    appendDirectory(m_data, 8, entries, false);
    return offset;
}

void HandBuiltTiff::addPage(std::vector<Entry> entries)
{
    sortByTag(entries);
    m_pages.push_back(std::move(entries));
}

std::vector<uint8_t> HandBuiltTiff::bytes() const
{
    std::vector<uint8_t> file = { 'I', 'I', 42, 0 };
    // The first page directory starts right after all the data.
    put(file, 8 + m_data.size(), 4);
    file.insert(file.end(), m_data.begin(), m_data.end());
    for (size_t page = 0; page < m_pages.size(); ++page)
        appendDirectory(file, 0, m_pages[page], page + 1 < m_pages.size());
    return file;
}

} // namespace nconvert_test

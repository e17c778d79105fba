#include "HandBuiltTiff.h"

#include <algorithm>

namespace nconvert_test {

namespace {

void put(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

uint32_t entryCount(const HandBuiltTiff::Entry& entry)
{
    return entry.values.empty() ? entry.count : uint32_t(entry.values.size());
}

int valueSize(const HandBuiltTiff::Entry& entry)
{
    return entry.type == 3 ? 2 : 4;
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

void HandBuiltTiff::addPage(std::vector<Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    m_pages.push_back(std::move(entries));
}

std::vector<uint8_t> HandBuiltTiff::bytes() const
{
    std::vector<uint8_t> file = { 'I', 'I', 42, 0 };
    put(file, 8 + m_data.size(), 4);
    file.insert(file.end(), m_data.begin(), m_data.end());
    for (size_t page = 0; page < m_pages.size(); ++page) {
        const std::vector<Entry>& entries = m_pages[page];
        const uint64_t directorySize = 2 + 12 * entries.size() + 4;
        uint64_t outOfLine = file.size() + directorySize;
        std::vector<uint8_t> values;
        put(file, entries.size(), 2);
        for (const Entry& entry : entries) {
            put(file, entry.tag, 2);
            put(file, entry.type, 2);
            put(file, entryCount(entry), 4);
            const uint64_t size = uint64_t(entry.values.size()) * valueSize(entry);
            if (entry.values.empty()) {
                put(file, entry.rawValue, 4);
                continue;
            }
            std::vector<uint8_t>& target = size <= 4 ? file : values;
            if (size > 4)
                put(file, outOfLine + values.size(), 4);
            for (uint32_t value : entry.values)
                put(target, value, valueSize(entry));
            if (size < 4)
                put(file, 0, int(4 - size));
        }
        const uint64_t next = page + 1 < m_pages.size() ? outOfLine + values.size() : 0;
        put(file, next, 4);
        file.insert(file.end(), values.begin(), values.end());
    }
    return file;
}

} // namespace nconvert_test

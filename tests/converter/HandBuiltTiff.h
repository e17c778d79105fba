#pragma once

#include <cstdint>
#include <vector>

namespace nconvert_test {

// A classic little-endian TIFF assembled byte by byte, for directories that libtiff will not write
// (null counts, old-style JPEG). Data blocks come first, then the directories in page order.
class HandBuiltTiff {
public:
    // A SHORT (3) or LONG (4) entry holding `values`. With `count` given and no values, `rawValue` is
    // stored in the value field as it is (an offset that may lie outside the file). With `bytes`, an
    // entry of any type holding those bytes as stored, `count` values of the type.
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 4;
        std::vector<uint32_t> values;
        uint32_t count = 0;
        uint32_t rawValue = 0;
        std::vector<uint8_t> bytes {};
    };

    // Places `bytes` in the file; returns their offset.
    uint32_t addData(const std::vector<uint8_t>& bytes);
    // Places a directory outside the page chain (an EXIF or GPS directory); returns its offset.
    uint32_t addDirectory(std::vector<Entry> entries);
    void addPage(std::vector<Entry> entries);
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint8_t> m_data;
    std::vector<std::vector<Entry>> m_pages;
};

} // namespace nconvert_test

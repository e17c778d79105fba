#pragma once

#include <cstdint>
#include <tiffio.h>
#include <vector>

namespace nconvert {

// Compares the rows of a CCITT strip with the expected pixels as libtiff decodes them, without a
// decoded copy of the strip: libtiff's decoder parses the codes into runs and hands each row's runs to
// its fill function (TIFFTAG_FAXFILLFUNC), which here draws the row into one small buffer and compares
// it while it is in the cache. Installed on `tif` for the life of the object, on the thread that
// decodes; `output` is the buffer given to libtiff, which then stays untouched.
class FaxRowCheck {
public:
    FaxRowCheck(TIFF* tif, const uint8_t* expected, const uint8_t* output, uint32_t width, uint32_t rows);
    ~FaxRowCheck();
    FaxRowCheck(const FaxRowCheck&) = delete;
    FaxRowCheck& operator=(const FaxRowCheck&) = delete;

    // Whether libtiff took the fill function; if not, the strip is decoded the usual way.
    bool installed() const { return m_installed; }

    // Whether every row came once, in order, equal to the expected one (padding bits aside).
    bool allSame() const { return m_same && m_nextRow == m_rows; }

private:
    static void fill(unsigned char* at, uint32_t* runs, uint32_t* end, uint32_t width);
    void compare(const unsigned char* at, const uint32_t* runs, const uint32_t* end, uint32_t width);

    const uint8_t* m_expected;
    const uint8_t* m_output;
    uint32_t m_width;
    uint32_t m_rows;
    uint64_t m_rowBytes;
    std::vector<uint8_t> m_row;
    uint32_t m_nextRow = 0;
    bool m_same = true;
    bool m_installed = false;
    FaxRowCheck* m_outer;
};

} // namespace nconvert

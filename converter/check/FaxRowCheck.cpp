#include "check/FaxRowCheck.h"

#include "codecs/BlackRun.h"

#include <cstring>

namespace nconvert {

namespace {

// libtiff's fill functions take no context: the check of the calling thread is found here.
thread_local FaxRowCheck* t_current = nullptr;

using FaxFill = void (*)(unsigned char*, uint32_t*, uint32_t*, uint32_t);

} // namespace

FaxRowCheck::FaxRowCheck(
    TIFF* tif, const uint8_t* expected, const uint8_t* output, uint32_t width, uint32_t rows)
    : m_expected(expected)
    , m_output(output)
    , m_width(width)
    , m_rows(rows)
    , m_rowBytes((uint64_t(width) + 7) / 8)
    , m_row(m_rowBytes)
    , m_outer(t_current)
{
    t_current = this;
    m_installed = TIFFSetField(tif, TIFFTAG_FAXFILLFUNC, static_cast<FaxFill>(&FaxRowCheck::fill)) == 1;
}

FaxRowCheck::~FaxRowCheck()
{
    t_current = m_outer;
}

void FaxRowCheck::fill(unsigned char* at, uint32_t* runs, uint32_t* end, uint32_t width)
{
    if (t_current)
        t_current->compare(at, runs, end, width);
}

void FaxRowCheck::compare(const unsigned char* at, const uint32_t* runs, const uint32_t* end, uint32_t width)
{
    // Rows come in order, each where libtiff would have written it.
    if (!m_same || width != m_width || m_nextRow >= m_rows || at != m_output + m_nextRow * m_rowBytes) {
        m_same = false;
        return;
    }
    // Runs alternate from white and must cover the row exactly.
    std::memset(m_row.data(), 0, m_rowBytes);
    uint64_t x = 0;
    bool black = false;
    for (const uint32_t* run = runs; run < end; ++run, black = !black) {
        if (*run > m_width - x) {
            m_same = false;
            return;
        }
        if (black)
            setBlack(m_row.data(), uint32_t(x), uint32_t(x + *run));
        x += *run;
    }
    const uint8_t* expected = m_expected + m_nextRow * m_rowBytes;
    const unsigned spare = m_width % 8;
    const uint8_t keep = spare ? uint8_t(0xFF << (8 - spare)) : uint8_t(0xFF);
    m_same = x == m_width && std::memcmp(m_row.data(), expected, m_rowBytes - 1) == 0
        && ((m_row[m_rowBytes - 1] ^ expected[m_rowBytes - 1]) & keep) == 0;
    ++m_nextRow;
}

} // namespace nconvert

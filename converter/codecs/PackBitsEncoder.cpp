#include "codecs/PackBitsEncoder.h"

#include "codecs/BoundedOutput.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nconvert {

namespace {

constexpr uint64_t kMaxRun = 128;

uint64_t runLength(const uint8_t* at, const uint8_t* end)
{
    const uint64_t limit = std::min<uint64_t>(kMaxRun, uint64_t(end - at));
    uint64_t length = 1;
    while (length < limit && at[length] == at[0])
        ++length;
    return length;
}

// How many bytes from `at` on differ from the byte after them (the last byte of the row counts as
// differing): each is a run of one, so all of them go into literals. Eight pairs are compared at once.
uint64_t singlesAhead(const uint8_t* at, const uint8_t* end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const uint8_t* scan = at;
    while (std::endian::native == std::endian::little && end - scan >= 9) {
        uint64_t here = 0, next = 0;
        std::memcpy(&here, scan, 8);
        std::memcpy(&next, scan + 1, 8);
        const uint64_t equal = here ^ next;
        const uint64_t zeroBytes = (equal - kOnes) & ~equal & kHighs;
        if (zeroBytes != 0) // little-endian: the lowest zero byte is the first equal pair
            return uint64_t(scan - at) + uint64_t(__builtin_ctzll(zeroBytes) / 8);
        scan += 8;
    }
    while (scan + 1 < end && scan[0] != scan[1])
        ++scan;
    return uint64_t(scan - at) + (scan + 1 >= end ? uint64_t(end - scan) : 0);
}

class RowPacker {
public:
    explicit RowPacker(uint8_t* out)
        : m_out(out)
    {
    }

    uint8_t* pack(const uint8_t* row, uint64_t bytes)
    {
        const uint8_t* end = row + bytes;
        const uint8_t* at = row;
        m_literal = nullptr;
        while (at < end) {
            if (const uint64_t singles = singlesAhead(at, end); singles > 0) {
                addLiterals(at, singles);
                at += singles;
                continue;
            }
            const uint64_t run = runLength(at, end);
            // A pair costs two bytes as a run, and two inside an open literal; a full literal is closed.
            const bool literalOpen = m_literal != nullptr && *m_literal != kMaxRun - 1;
            if (run >= 3 || (run == 2 && !literalOpen)) {
                m_literal = nullptr;
                *m_out++ = uint8_t(257 - run); // -(run - 1) as a signed byte
                *m_out++ = *at;
                at += run;
            } else {
                addLiteral(at, run);
                at += run;
            }
        }
        return m_out;
    }

private:
    // Bytes that each start a run of one, copied into literals a whole stretch at a time.
    void addLiterals(const uint8_t* bytes, uint64_t count)
    {
        while (count > 0) {
            if (m_literal == nullptr || *m_literal == kMaxRun - 1) {
                m_literal = m_out++;
                *m_literal = 0xFF; // becomes the count less one as bytes are added
            }
            const uint64_t room = kMaxRun - uint8_t(*m_literal + 1);
            const uint64_t take = std::min(count, room);
            std::memcpy(m_out, bytes, take);
            m_out += take;
            *m_literal = uint8_t(*m_literal + take);
            bytes += take;
            count -= take;
        }
    }

    void addLiteral(const uint8_t* bytes, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i) {
            if (m_literal == nullptr || *m_literal == kMaxRun - 1) {
                m_literal = m_out++;
                *m_literal = 0xFF; // becomes 0 with the first byte
            }
            ++*m_literal;
            *m_out++ = bytes[i];
        }
    }

    uint8_t* m_out;
    uint8_t* m_literal = nullptr; // the open literal's count byte
};

} // namespace

std::vector<uint8_t> packBitsEncode(const uint8_t* data, uint64_t rowBytes, uint32_t rows)
{
    // Worst case per row: one count byte per 128 literal bytes, plus one.
    return encodeBounded(uint64_t(rows) * (rowBytes + rowBytes / kMaxRun + 1), [&](uint8_t* out) {
        for (uint32_t r = 0; r < rows; ++r)
            out = RowPacker(out).pack(data + uint64_t(r) * rowBytes, rowBytes);
        return out;
    });
}

} // namespace nconvert

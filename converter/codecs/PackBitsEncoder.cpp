#include "codecs/PackBitsEncoder.h"

#include "codecs/BoundedOutput.h"

#include <algorithm>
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

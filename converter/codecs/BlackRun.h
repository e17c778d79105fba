#pragma once

#include <cstdint>
#include <cstring>

namespace nconvert {

// Sets pixels [from, to) of a bilevel row (most significant bit first) to 1, the black of a CCITT
// decoder; the other bits are left as they are.
inline void setBlack(uint8_t* row, uint32_t from, uint32_t to)
{
    if (from >= to)
        return;
    uint32_t firstByte = from >> 3;
    const uint32_t lastByte = (to - 1) >> 3;
    const uint8_t head = uint8_t(0xFF >> (from & 7));
    const uint8_t tail = uint8_t(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= head & tail;
        return;
    }
    row[firstByte++] |= head;
    if (lastByte > firstByte)
        std::memset(row + firstByte, 0xFF, lastByte - firstByte);
    row[lastByte] |= tail;
}

} // namespace nconvert

#include "LzwDecoder.h"

#include "LzwCodes.h"

#include <array>
#include <cstring>

namespace nconvert {

namespace {

using namespace lzw;

// Codes come most significant bit first; the reader takes the data eight bytes at a time.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_end(data + size)
    {
    }

    // False when the data ends before the code does.
    bool read(unsigned bits, uint32_t& code)
    {
        if (m_count < bits && !refill(bits))
            return false;
        m_count -= bits;
        code = uint32_t(m_buffer >> m_count) & ((1u << bits) - 1);
        return true;
    }

private:
    bool refill(unsigned bits)
    {
        if (m_end - m_data >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, m_data, 8);
            word = __builtin_bswap64(word);
            const unsigned bytes = (63 - m_count) / 8; // whole bytes that fit beside the bits held
            m_buffer = (m_buffer << (bytes * 8)) | (word >> (64 - bytes * 8));
            m_data += bytes;
            m_count += bytes * 8;
            return true;
        }
        while (m_count < bits) {
            if (m_data == m_end)
                return false;
            m_buffer = (m_buffer << 8) | *m_data++;
            m_count += 8;
        }
        return true;
    }

    const uint8_t* m_data;
    const uint8_t* m_end;
    uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

// Every string in the table is a run of the strip's own output: the string of the previous code plus
// the first byte of the next one, which follows it in the output. An entry is where that run starts
// and how long it is; the single-byte codes point into a table of all byte values.
struct Entry {
    const uint8_t* data;
    uint32_t length;
};

constexpr size_t kBlock = 16;

// Byte values 0 to 255, with room for a whole block to be read from any of them.
constexpr std::array<uint8_t, 256 + kBlock> kBytes = [] {
    std::array<uint8_t, 256 + kBlock> bytes {};
    for (size_t i = 0; i < 256; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}();

std::array<Entry, kTableSize>& codeTable()
{
    thread_local std::array<Entry, kTableSize> table = [] {
        std::array<Entry, kTableSize> entries {};
        for (size_t i = 0; i < 256; ++i)
            entries[i] = { &kBytes[i], 1 };
        return entries;
    }();
    return table;
}

inline void copyBlock(uint8_t* to, const uint8_t* from)
{
    uint8_t block[kBlock];
    std::memcpy(block, from, kBlock);
    std::memcpy(to, block, kBlock);
}

// Copies `length` bytes forwards from `from` to `to`, which is `distance` bytes further on in the
// same output when `overlapping` (the string of the code being defined, repeating itself). Whole
// blocks where `room` allows: the bytes beyond the string are written again by the strings that follow.
inline void copyLong(
    uint8_t* to, const uint8_t* from, size_t length, size_t room, bool overlapping, size_t distance)
{
    if ((!overlapping || distance >= kBlock) && length + kBlock <= room) {
        for (size_t i = 0; i < length; i += kBlock)
            copyBlock(to + i, from + i);
    } else if (!overlapping) {
        std::memcpy(to, from, length);
    } else {
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
    }
}

} // namespace

bool lzwDecode(const uint8_t* data, size_t dataSize, uint8_t* out, size_t size)
{
    // Old-style LZW (least significant bit first) and streams that do not start with a clear code
    // are left to libtiff.
    if (dataSize < 2 || data[0] != 0x80 || (data[1] & 0x80) != 0 || size > UINT32_MAX)
        return false;
    std::array<Entry, kTableSize>& table = codeTable();
    BitReader reader(data, dataSize);
    unsigned bits = kMinBits;
    uint32_t next = kFirstFreeCode;
    bool havePrevious = false;
    Entry previous { out, 0 };
    size_t at = 0;
    while (at < size) {
        uint32_t code = 0;
        if (!reader.read(bits, code))
            return false;
        if (code == kClearCode) {
            bits = kMinBits;
            next = kFirstFreeCode;
            havePrevious = false;
            continue;
        }
        if (code == kEndCode || code > next)
            return false;
        // The code being defined now (previous string plus its own first byte) may be the one read.
        const Entry defined { previous.data, previous.length + 1 };
        const bool selfReference = code == next;
        if (selfReference && !havePrevious)
            return false;
        const Entry source = selfReference ? defined : table[code];
        uint8_t* to = out + at;
        const size_t room = size - at;
        uint32_t length = source.length;
        if (length <= kBlock && room >= kBlock && !selfReference) {
            copyBlock(to, source.data);
        } else {
            length = uint32_t(std::min<size_t>(length, room));
            copyLong(to, source.data, length, room, selfReference, previous.length);
        }
        if (havePrevious) {
            if (next >= kTableSize)
                return false;
            table[next++] = defined;
            if (next >= (1u << bits) - 1 && bits < kMaxBits)
                ++bits;
        }
        previous = { to, length };
        havePrevious = true;
        at += length;
    }
    return true;
}

} // namespace nconvert

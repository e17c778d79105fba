#pragma once

#include <cstdint>

namespace nconvert {

// Codes of up to 32 bits go out most significant bit first, through a 64-bit accumulator.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out)
        : m_out(out)
    {
    }

    void put(uint32_t code, unsigned bits)
    {
        m_buffer = (m_buffer << bits) | code;
        m_count += bits;
        if (m_count >= 32) {
            m_count -= 32;
            const uint32_t word = uint32_t(m_buffer >> m_count);
            m_out[0] = uint8_t(word >> 24);
            m_out[1] = uint8_t(word >> 16);
            m_out[2] = uint8_t(word >> 8);
            m_out[3] = uint8_t(word);
            m_out += 4;
        }
    }

    // Where the next whole bytes go; moveTo() follows the output when it is moved.
    uint8_t* position() const { return m_out; }
    void moveTo(uint8_t* out) { m_out = out; }

    // Pads the last byte with zero bits; returns the end of the output.
    uint8_t* finish()
    {
        while (m_count >= 8) {
            m_count -= 8;
            *m_out++ = uint8_t(m_buffer >> m_count);
        }
        if (m_count > 0)
            *m_out++ = uint8_t(m_buffer << (8 - m_count));
        m_count = 0;
        return m_out;
    }

private:
    uint8_t* m_out;
    uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

} // namespace nconvert

#pragma once

#include "codecs/BitWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace nconvert {

// Output of a bit-level encoder that grows as it goes instead of taking its worst case up front: the
// encoder asks for room before each step (a row, a block of input) that can take at most `stepWorst`
// bytes.
class GrowingOutput {
public:
    GrowingOutput(uint64_t initial, uint64_t stepWorst)
        : m_data(std::make_unique_for_overwrite<uint8_t[]>(initial + stepWorst))
        , m_capacity(initial + stepWorst)
        , m_stepWorst(stepWorst)
    {
    }

    uint8_t* data() const { return m_data.get(); }

    // Room for one more step after `writer`'s position; the writer follows the data when it moves.
    void makeRoom(BitWriter& writer)
    {
        const uint64_t used = uint64_t(writer.position() - m_data.get());
        if (m_capacity - used >= m_stepWorst)
            return;
        const uint64_t capacity = std::max(m_capacity * 2, used + m_stepWorst);
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        std::memcpy(bigger.get(), m_data.get(), used);
        m_data = std::move(bigger);
        m_capacity = capacity;
        writer.moveTo(m_data.get() + used);
    }

    // The bytes up to `end` (what the writer's finish() returned).
    std::vector<uint8_t> bytes(const uint8_t* end) const
    {
        const uint8_t* begin = m_data.get();
        return std::vector<uint8_t>(begin, end);
    }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint64_t m_capacity;
    uint64_t m_stepWorst;
};

} // namespace nconvert

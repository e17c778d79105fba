#pragma once

#include <cstddef>
#include <cstdint>

namespace nconvert::fax {

// The changing elements b1 and b2 of two-dimensional coding on the row above (`reference`: where its
// colour changes, white first, then the row's width three times): b1 is the first change after a0 to
// the colour opposite a0's, b2 the next one. Walks forward only, as a0 does along the row.
class ReferenceRow {
public:
    ReferenceRow(const uint32_t* reference, uint32_t width)
        : m_changes(reference)
        , m_width(width)
    {
    }

    // For a0 (`started`: no longer the imaginary white pixel before the row) of colour `black`.
    void find(uint32_t a0, bool started, bool black, uint32_t& b1, uint32_t& b2)
    {
        if (started) {
            while (m_changes[m_next] <= a0 && m_changes[m_next] < m_width)
                ++m_next;
        }
        // Changes to black sit at even positions in the list.
        const size_t b1Index = m_next + ((m_next & 1) != (black ? 1u : 0u) ? 1 : 0);
        b1 = m_changes[b1Index];
        b2 = m_changes[b1Index + 1];
    }

private:
    const uint32_t* m_changes;
    uint32_t m_width;
    size_t m_next = 0; // first change after a0
};

} // namespace nconvert::fax

#pragma once

#include "codecs/SmallestChoice.h"
#include "common/StripTypes.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// A measure of method 9's estimate, off the usual path: with NCONVERT_TRIAL_ALL=1 in the environment
// every strip of a page is also encoded with every candidate, and the page's line on standard error
// says which encoding was chosen and which was truly smallest.
class TrialAll {
public:
    static bool enabled();

    explicit TrialAll(std::vector<Encoding> candidates);

    // Adds the sizes of `rows` rows of `format` under every candidate.
    void add(const StripFormat& format, const uint8_t* pixels, uint32_t rows);
    // "trial: page 2: chose LZW+predictor 1234, smallest LZW+predictor 1234 (G4 2345, LZW+predictor 1234,
    // ...)"
    void report(uint32_t pageIndex, const Encoding& chosen) const;

private:
    std::vector<Encoding> m_candidates;
    std::vector<uint64_t> m_sizes;
};

} // namespace nconvert

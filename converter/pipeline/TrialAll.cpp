/*
 * Measures method 9's choice for a page: each added strip is encoded with every candidate, and the
 * encoded sizes are summed per candidate. report() prints the chosen candidate's total next to the
 * smallest total on standard error.
 */
#include "pipeline/TrialAll.h"

#include "codecs/StripEncoders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nconvert {

namespace {

std::string nameOf(const Encoding& encoding)
{
    return encodingName(compressionTag(encoding.method), encoding.predictor);
}

} // namespace

bool TrialAll::enabled()
{
    const char* value = std::getenv("NCONVERT_TRIAL_ALL");
    // Only the exact value "1" enables it; unset or any other value leaves it off.
    return value && std::strcmp(value, "1") == 0;
}

TrialAll::TrialAll(std::vector<Encoding> candidates)
    : m_candidates(std::move(candidates))
    , m_sizes(m_candidates.size(), 0)
{
}

void TrialAll::add(const StripFormat& format, const uint8_t* pixels, uint32_t rows)
{
    for (size_t index = 0; index < m_candidates.size(); ++index) {
        const auto bytes = encodeStripBytes(withEncoding(format, m_candidates[index]), pixels, rows);
        // A candidate that yields no bytes for a strip adds 0 to its total for that strip.
        m_sizes[index] += bytes ? bytes->size() : 0;
    }
}

void TrialAll::report(uint32_t pageIndex, const Encoding& chosen) const
{
    // min_element keeps the first of equal totals, so a tie goes to the earlier candidate.
    const size_t smallest = size_t(std::min_element(m_sizes.begin(), m_sizes.end()) - m_sizes.begin());
    std::string sizes;
    for (size_t index = 0; index < m_candidates.size(); ++index)
        sizes += (index ? ", " : "") + nameOf(m_candidates[index]) + " " + std::to_string(m_sizes[index]);
    const size_t picked
        = size_t(std::find(m_candidates.begin(), m_candidates.end(), chosen) - m_candidates.begin());
    // A chosen encoding that is not among the candidates is reported with size 0.
    const uint64_t pickedSize = picked < m_sizes.size() ? m_sizes[picked] : 0;
    // Pages are printed from 1, so index 1 appears as "page 2".
    std::fprintf(stderr, "trial: page %u: chose %s %llu, smallest %s %llu (%s)\n", pageIndex + 1,
        nameOf(chosen).c_str(), static_cast<unsigned long long>(pickedSize),
        nameOf(m_candidates[smallest]).c_str(), static_cast<unsigned long long>(m_sizes[smallest]),
        sizes.c_str());
}

} // namespace nconvert

#pragma once

#include "common/StoredDirectory.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// The RATIONAL or SRATIONAL values of one tag exactly as a directory stores them: numerator and
// denominator words in turn. libtiff hands rationals over as float or double; these keep them exact.
struct StoredRationals {
    uint16_t tag = 0;
    uint16_t type = 0;
    std::vector<uint32_t> words;
};

// The rational tags of the directory at `offset` in the file open as `fd`; empty when it cannot be
// read.
std::vector<StoredRationals> readStoredRationals(int fd, uint64_t offset, StoredFormat format);

// Writes `rationals` over the values of the same tags in the directory at `offset`, where that
// directory holds them with the same type and count; returns false when a write fails.
bool overwriteStoredRationals(
    int fd, uint64_t offset, StoredFormat format, const std::vector<StoredRationals>& rationals);

} // namespace nconvert

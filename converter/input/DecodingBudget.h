#pragma once

#include "common/PageLayout.h"

#include <cstdint>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace nconvert {

// The decoded bytes a file's pages declare, against what its stored bytes can hold (see
// kDecodedBytesPerFile in common/Limits.h). Pages are added from their directories before any pixel is
// decoded, so that a file that would decode too much is refused at once.
class DecodingBudget {
public:
    explicit DecodingBudget(uint64_t fileSize);
    // Adds the page on `tif`'s current directory: its decoded bytes and its chunks' stored bytes.
    void addPage(TIFF* tif, const PageLayout& page);
    // Throws a Failure when the pages added decode to more than `allowance` plus
    // kDecodedBytesPerStoredByte per distinct stored byte.
    void check(uint64_t allowance);

private:
    // Bytes of the file that at least one strip or tile stores.
    uint64_t distinctStoredBytes();
    void merge();

    uint64_t m_fileSize;
    uint64_t m_decoded = 0;
    std::vector<std::pair<uint64_t, uint64_t>> m_ranges; // [first, end) of stored chunks
    size_t m_mergedCount = 0;
};

// The decoded bytes every file may make: kDecodedBytesPerFile, or the GiB kDecodedAllowanceVariable
// gives. Throws a Failure (usage) for a value that is not a whole number from 1 to
// kMaxDecodedAllowanceGib.
uint64_t decodedBytesAllowance();

} // namespace nconvert

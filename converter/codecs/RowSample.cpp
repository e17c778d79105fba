/*
 * Builds a sample of rows: the rows that fit in maxBytes are split into runs of runRows, spread
 * from the top of the page to its bottom, and copied one after another.
 */
#include "codecs/RowSample.h"

#include <algorithm>

namespace nconvert {

std::vector<uint8_t> spreadRows(const StripFormat& format, const uint8_t* pixels, uint32_t rows,
    uint64_t maxBytes, uint32_t runRows, uint32_t& taken)
{
    const uint64_t rowBytes = std::max<uint64_t>(1, format.rowBytes());
    const uint32_t wanted = uint32_t(std::clamp<uint64_t>(maxBytes / rowBytes, 1, rows));
    const uint32_t runs = std::max<uint32_t>(1, wanted / runRows);
    const uint32_t rowsPerRun = std::min(wanted, runRows);
    std::vector<uint8_t> sample;
    sample.reserve(size_t(uint64_t(runs) * rowsPerRun * rowBytes));
    for (uint32_t run = 0; run < runs; ++run) {
        // The first run starts at row 0 and the last ends at the last row. Example: 1000 rows,
        // runs of 8, 4 runs start at rows 0, 330, 661 and 992.
        const uint32_t first = uint32_t(uint64_t(rows - rowsPerRun) * run / std::max<uint32_t>(1, runs - 1));
        const uint8_t* from = pixels + uint64_t(runs == 1 ? 0 : first) * rowBytes;
        sample.insert(sample.end(), from, from + uint64_t(rowsPerRun) * rowBytes);
    }
    // Rows beyond a whole number of runs are dropped, so this can be fewer than wanted.
    taken = runs * rowsPerRun;
    return sample;
}

} // namespace nconvert

#pragma once

#include "common/Diagnostics.h"
#include "common/PageLayout.h"
#include "common/WorkerPool.h"
#include "input/InputHandlePool.h"

#include <cstdint>
#include <memory>

namespace nconvert {

// Decoded rows of one page in the output's sample layout, plane by plane, top to bottom. Each plane
// keeps its own position; rows are never buffered beyond one band of input tiles or strips.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Decodes the next `rows` rows of `plane` into `target` (page.rowBytes() bytes per row).
    virtual void read(uint16_t plane, uint32_t rows, uint8_t* target) = 0;
};

// Threads and read handles for decoding input strips away from the calling thread.
struct DecodeWorkers {
    WorkerPool* pool = nullptr;
    InputHandlePool* handles = nullptr;
};

// Every pixel comes from libtiff's decoders. `input` is a handle on `page`'s directory, read on the
// calling thread; it outlives the source, as do `workers`. Pages stored as several strips are decoded
// on the workers when their layout allows it; a page of one strip is decoded on the calling thread,
// while the workers encode earlier pages.
std::unique_ptr<RowSource> makeRowSource(
    InputHandlePool::Handle& input, const PageLayout& page, DecodeWorkers workers);

struct StripDecoding {
    WorkerPool* pool = nullptr;
    InputHandlePool* handles = nullptr;
    uint32_t rowsPerStrip = 1;
};

// Implementations, chosen by makeRowSource. Separate planes after the first are read through handles
// of their own from `handles`.
std::unique_ptr<RowSource> makeScanlineSource(
    InputHandlePool& handles, TIFF* tif, Diagnostics& sink, const PageLayout& page);
std::unique_ptr<RowSource> makeParallelStripSource(const PageLayout& page, const StripDecoding& decoding);
std::unique_ptr<RowSource> makeTileSource(TIFF* tif, Diagnostics& sink, const PageLayout& page);
std::unique_ptr<RowSource> makeRgbaSource(TIFF* tif, Diagnostics& sink, const PageLayout& page);
// Rows of YCbCr blocks as stored, strip by strip through libtiff's decoder.
std::unique_ptr<RowSource> makeYCbCrBlockSource(TIFF* tif, Diagnostics& sink, const PageLayout& page);
// The rows of a page decoded whole beforehand (page.rowBytes() bytes each).
std::unique_ptr<RowSource> makeDecodedPageSource(
    const PageLayout& page, std::shared_ptr<const uint8_t[]> pixels);
// Reads the input's separate planes from `planes` and hands them out as contiguous pixels.
std::unique_ptr<RowSource> makeInterleavingSource(std::unique_ptr<RowSource> planes, const PageLayout& page);

} // namespace nconvert

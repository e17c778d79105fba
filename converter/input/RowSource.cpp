/*
 * Picks which RowSource hands out one page's rows. The read mode set by chooseReadMode selects
 * RGBA or YCbCr-block reading. Contiguous strips that meet the rules below are decoded on worker
 * threads, and all other pages are read as tiles or scanlines on the page's handle. Those last are
 * wrapped to interleave separate planes when the output wants them together.
 */
#include "input/RowSource.h"

#include "common/Failure.h"

#include <algorithm>
#include <optional>
#include <tiffio.h>

namespace nconvert {

namespace {

// Bigger strips are read row by row on the calling thread: decoding them whole would hold too much.
constexpr uint64_t kMaxParallelStripBytes = 16ULL << 20;

// The input's rows per strip when its strips can be decoded on worker threads: several strips, each
// whole in memory.
std::optional<uint32_t> parallelStripRows(TIFF* tif, const PageLayout& page)
{
    // Only scanline pages with their samples together qualify; old-style JPEG pages and empty
    // pages stay on the calling thread.
    if (page.readMode != ReadMode::Scanlines || page.planarConfig != PLANARCONFIG_CONTIG
        || page.compression == COMPRESSION_OJPEG || page.height == 0)
        return std::nullopt;
    uint32_t rows = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows) || rows == 0)
        return std::nullopt;
    rows = std::min(rows, page.height);
    const uint32_t strips = (page.height + rows - 1) / rows;
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    // The parallel path decodes whole strips and copies inputPlaneRowBytes() per row, so libtiff's
    // scanline size and strip count must match the layout. A single strip gains nothing from
    // workers. For example, 1000 rows at 64 per strip need 16 strips.
    if (rowBytes <= 0 || uint64_t(rowBytes) != page.inputPlaneRowBytes() || TIFFNumberOfStrips(tif) != strips
        || uint64_t(rowBytes) * rows > kMaxParallelStripBytes || strips == 1)
        return std::nullopt;
    return rows;
}

} // namespace

std::unique_ptr<RowSource> makeRowSource(
    InputHandlePool::Handle& input, const PageLayout& page, DecodeWorkers workers)
{
    TIFF* tif = input.tif.get();
    Diagnostics& sink = input.sink;
    if (page.jpegToRgb) {
        if (page.planarConfig != PLANARCONFIG_CONTIG)
            throw Failure(
                "cannot read input: page " + std::to_string(page.index + 1) + " has separate JPEG planes");
        // This is set before any pixels are read; the parallel path borrows its handles with
        // page.jpegToRgb instead.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    sink.setPhase(Diagnostics::Phase::Pixels);
    if (page.readMode == ReadMode::Rgba)
        return makeRgbaSource(tif, sink, page);
    if (page.readMode == ReadMode::YCbCrBlocks)
        return makeYCbCrBlockSource(tif, sink, page);
    if (const std::optional<uint32_t> rows = parallelStripRows(tif, page))
        return makeParallelStripSource(page, { workers.pool, workers.handles, *rows });
    std::unique_ptr<RowSource> source = page.readMode == ReadMode::Tiles
        ? makeTileSource(tif, sink, page)
        : makeScanlineSource(*workers.handles, tif, sink, page);
    // Only scanline and tile sources are wrapped, because the RGBA and block sources return
    // earlier with contiguous output.
    if (page.planarConfig == PLANARCONFIG_SEPARATE && page.outPlanarConfig == PLANARCONFIG_CONTIG)
        return makeInterleavingSource(std::move(source), page);
    return source;
}

} // namespace nconvert

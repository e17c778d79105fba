/*
 * Builds the row reader for a page: RGBA conversion, tiles or scanlines. Separate planes that must
 * come out contiguous are wrapped so that their samples are interleaved.
 */
#include "RowSource.h"

#include "Failure.h"

#include <tiffio.h>

namespace nconvert {

std::unique_ptr<RowSource> makeRowSource(
    const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    if (page.jpegToRgb) {
        // JPEG-to-RGB conversion is set through one colour mode for the whole handle, which this
        // code refuses for separate planes.
        if (page.planarConfig != PLANARCONFIG_CONTIG)
            throw Failure(
                "cannot read input: page " + std::to_string(page.index + 1) + " has separate JPEG planes");
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    sink.setPhase(Diagnostics::Phase::Pixels);
    if (page.readMode == ReadMode::Rgba)
        return makeRgbaSource(tif, sink, page);
    std::unique_ptr<RowSource> source = page.readMode == ReadMode::Tiles
        ? makeTileSource(tif, sink, page)
        : makeScanlineSource(input, tif, sink, page);
    if (page.planarConfig == PLANARCONFIG_SEPARATE && page.outPlanarConfig == PLANARCONFIG_CONTIG)
        return makeInterleavingSource(std::move(source), page);
    return source;
}

} // namespace nconvert

/*
 * Writes pages into one uncompressed TIFF, first under path + ".part", renamed over path only when
 * every page is written; any failure removes the partial file. Each page's tags come first, then
 * its rows one scanline at a time, then its directory.
 */
#include "SampleTiff.h"

#include <cstdio>
#include <tiffio.h>

namespace {

bool writePage(TIFF* tif, const SamplePage& page, int index, int count)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(page.bitsPerSample));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(page.samplesPerPixel));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Fill order only matters when several pixels share a byte.
    if (page.bitsPerSample == 1)
        TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(page.dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(page.dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Sixteen rows a strip: small strips, and a height that JPEG-compressed copies can keep.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Velmora sample generator");
    if (!page.description.empty())
        TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, page.description.c_str());
    // Only multi-page files mark each directory as a page and number it, index out of count.
    if (count > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(
            tif, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(count));
    }
    std::vector<std::uint8_t> row(page.rowBytes());
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* source = page.pixels.data() + y * row.size();
        row.assign(source, source + row.size()); // libtiff may scribble on the buffer it is given
        if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return false;
    }
    // Writing the directory ends this page, so the next page's TIFFSetField calls start a fresh
    // one.
    return TIFFWriteDirectory(tif) != 0;
}

} // namespace

bool writeSampleTiff(const std::string& path, const std::vector<SamplePage>& pages)
{
    const std::string partial = path + ".part";
    TIFF* tif = TIFFOpen(partial.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < pages.size(); ++i)
        ok = pages[i].pixels.size() == pages[i].rowBytes() * pages[i].height
            && writePage(tif, pages[i], static_cast<int>(i), static_cast<int>(pages.size()));
    // Closed before the rename so the file is complete.
    TIFFClose(tif);
    if (ok && std::rename(partial.c_str(), path.c_str()) == 0)
        return true;
    // Reached on any failure, including a failed rename.
    std::remove(partial.c_str());
    return false;
}

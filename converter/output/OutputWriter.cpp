/*
 * Writes the output through libtiff page by page: beginPage sets every tag of a page, writeStrip
 * stores strips already encoded, and endPage writes the directory and patches stored values. Calls
 * follow that order for each page, with finish once at the end to flush and close. Alongside, each
 * page's layout, strip sizes and checksums are recorded in m_pages, and notices are gathered.
 * libtiff's messages go to m_sink, which check() consults after each step so that such a message
 * takes precedence over the generic one.
 */
#include "output/OutputWriter.h"

#include "common/Failure.h"
#include "output/MetadataWriter.h"
#include "output/TagCopier.h"

#include <tiffio.h>
#include <unistd.h>

namespace nconvert {

OutputWriter::OutputWriter(int fd, bool bigTiff)
    : m_fd(fd)
{
    m_sink.setPhase(Diagnostics::Phase::Pixels);
    const int own = dup(fd); // libtiff closes its descriptor; the caller keeps `fd` for checks and renaming
    if (own < 0)
        throw Failure("cannot write output: out of file descriptors");
    auto options = makeOpenOptions(m_sink);
    // "w8" opens a BigTIFF file, "w" a classic one.
    m_tif = TIFFFdOpenExt(own, "output", bigTiff ? "w8" : "w", options.get());
    if (!m_tif) {
        close(own);
        // The sink's message is thrown if it has one; otherwise the generic failure is.
        m_sink.throwIfFailed("cannot write output");
        throw Failure("cannot write output");
    }
}

OutputWriter::~OutputWriter()
{
    if (m_tif)
        TIFFClose(m_tif);
}

void OutputWriter::check(bool ok, const char* what)
{
    // The sink is consulted even when `ok` is true, so check(true, ...) only surfaces messages
    // libtiff gave during the step before.
    m_sink.throwIfFailed("cannot write output");
    if (!ok)
        throw Failure(std::string("cannot write output: ") + what);
}

void OutputWriter::setSampleTags(const PagePlan& plan)
{
    const PageLayout& page = *plan.page;
    TIFFSetField(m_tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(m_tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(m_tif, TIFFTAG_BITSPERSAMPLE, page.outBitsPerSample);
    TIFFSetField(m_tif, TIFFTAG_SAMPLESPERPIXEL, page.outSamplesPerPixel);
    TIFFSetField(m_tif, TIFFTAG_SAMPLEFORMAT, plan.format.sampleFormat);
    TIFFSetField(m_tif, TIFFTAG_PLANARCONFIG, page.outPlanarConfig);
    if (!page.outExtraSamples.empty())
        TIFFSetField(
            m_tif, TIFFTAG_EXTRASAMPLES, uint16_t(page.outExtraSamples.size()), page.outExtraSamples.data());
    if (plan.tiled) {
        TIFFSetField(m_tif, TIFFTAG_TILEWIDTH, plan.tileWidth);
        // For tiled plans the tile length is taken from rowsPerStrip.
        TIFFSetField(m_tif, TIFFTAG_TILELENGTH, plan.rowsPerStrip);
    } else {
        TIFFSetField(m_tif, TIFFTAG_ROWSPERSTRIP, plan.rowsPerStripTag());
    }
}

void OutputWriter::setCodecTags(const PagePlan& plan)
{
    const PageLayout& page = *plan.page;
    const Method method = plan.format.method;
    TIFFSetField(m_tif, TIFFTAG_COMPRESSION, compressionTag(method));
    // A three-sample JPEG page is written as YCbCr subsampled 2 by 2, with reference black and
    // white of 0 to 255 for luma and 128 to 255 for both chroma channels.
    const bool jpegYCbCr = method == Method::Jpeg && page.outSamplesPerPixel == 3;
    TIFFSetField(m_tif, TIFFTAG_PHOTOMETRIC, jpegYCbCr ? uint16_t(PHOTOMETRIC_YCBCR) : page.outPhotometric);
    if (jpegYCbCr) {
        TIFFSetField(m_tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        static float referenceBlackWhite[6] = { 0, 255, 128, 255, 128, 255 };
        TIFFSetField(m_tif, TIFFTAG_REFERENCEBLACKWHITE, referenceBlackWhite);
    } else if (page.outPhotometric == PHOTOMETRIC_YCBCR) {
        // Other YCbCr output keeps the input page's subsampling.
        TIFFSetField(m_tif, TIFFTAG_YCBCRSUBSAMPLING, page.ycbcrSubH, page.ycbcrSubV);
    }
    if (plan.format.predictor != PREDICTOR_NONE)
        TIFFSetField(m_tif, TIFFTAG_PREDICTOR, plan.format.predictor);
    if (method == Method::CcittG3 || method == Method::CcittG3TwoD)
        TIFFSetField(m_tif, TIFFTAG_GROUP3OPTIONS, method == Method::CcittG3TwoD ? GROUP3OPT_2DENCODING : 0);
    if (method == Method::Jpeg && !plan.jpegTables.empty())
        TIFFSetField(m_tif, TIFFTAG_JPEGTABLES, uint32_t(plan.jpegTables.size()), plan.jpegTables.data());
}

void OutputWriter::beginPage(const PagePlan& plan, TIFF* input, const PageMetadata& metadata)
{
    m_notices.add(metadata.notices);
    const CustomDirectoryOffsets offsets = writeCustomDirectories(m_tif, m_fd, metadata, m_notices);
    check(true, "EXIF or GPS directory");
    setSampleTags(plan);
    setCodecTags(plan);
    copyDescriptiveTags(input, m_tif, *plan.page, metadata.exact);
    setMetadataTags(m_tif, metadata, offsets, m_notices);
    check(true, "tags");

    WrittenPage written;
    const PageLayout& page = *plan.page;
    written.width = page.width;
    written.height = page.height;
    written.compression = compressionTag(plan.format.method);
    written.predictor = plan.format.predictor;
    written.bitsPerSample = page.outBitsPerSample;
    written.samplesPerPixel = page.outSamplesPerPixel;
    written.planarConfig = page.outPlanarConfig;
    // Must match the photometric that setCodecTags sets for the same plan.
    written.photometric = plan.format.method == Method::Jpeg && page.outSamplesPerPixel == 3
        ? uint16_t(PHOTOMETRIC_YCBCR)
        : page.outPhotometric;
    written.tiled = plan.tiled;
    written.tileWidth = plan.tileWidth;
    // Only one of tile height and rows per strip is recorded; the other layout's value stays 0.
    written.tileHeight = plan.tiled ? plan.rowsPerStrip : 0;
    written.rowsPerStrip = plan.tiled ? 0 : plan.rowsPerStripTag();
    written.jpegTables = plan.jpegTables;
    m_pages.push_back(std::move(written));
}

void OutputWriter::writeStrip(uint32_t strip, const EncodedStrip& encoded)
{
    const tmsize_t size = tmsize_t(encoded.size());
    uint8_t* data = const_cast<uint8_t*>(encoded.data());
    // Raw writes store the bytes already encoded, without libtiff coding them again; for a tiled
    // page `strip` is a tile index.
    const tmsize_t written = m_pages.back().tiled ? TIFFWriteRawTile(m_tif, strip, data, size)
                                                  : TIFFWriteRawStrip(m_tif, strip, data, size);
    check(written == size, "disk full or not writable");
    // Size and checksum are recorded only after libtiff took every byte.
    m_pages.back().stripSizes.push_back(encoded.size());
    m_pages.back().stripChecksums.push_back(encoded.checksum);
}

void OutputWriter::endPage(const std::vector<StoredValue>& exact)
{
    check(TIFFWriteDirectory(m_tif) == 1, "cannot write a directory");
    ++m_pagesWritten;
    // Directories are searched for only when there are values to patch.
    if (!exact.empty())
        restoreExactValues(exact);
}

// libtiff tells no offset of a page directory it wrote: the chain is followed from the last one found.
void OutputWriter::restoreExactValues(const std::vector<StoredValue>& exact)
{
    const StoredFormat format { TIFFIsBigTIFF(m_tif) != 0, TIFFIsBigEndian(m_tif) != 0 };
    // The walk goes forward from the last directory found, so each directory is read once over the
    // whole file. Example: if pages 1 and 2 had nothing to patch and page 3 has, three steps go
    // from the header to page 3's directory.
    while (m_foundPages < m_pagesWritten) {
        const std::optional<uint64_t> next = nextDirectoryOffset(m_fd, m_foundDirectory, format);
        // A next offset of 0 ends the chain, so the written directory is missing.
        check(next && *next != 0, "cannot find a written directory");
        m_foundDirectory = *next;
        ++m_foundPages;
    }
    restoreStoredValues(m_fd, m_foundDirectory, format, exact, "", m_notices);
}

void OutputWriter::finish()
{
    // The flush result is taken before closing, and m_tif is cleared so the destructor does not
    // close it again; the check comes last, so the file is closed even when it throws.
    const int flushed = TIFFFlush(m_tif);
    TIFFClose(m_tif);
    m_tif = nullptr;
    check(flushed == 1, "disk full or not writable");
}

} // namespace nconvert

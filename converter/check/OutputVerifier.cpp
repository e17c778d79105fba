#include "check/OutputVerifier.h"

#include "common/Failure.h"
#include "input/PreadTiff.h"

#include <cstring>
#include <sys/stat.h>
#include <tiffio.h>

namespace nconvert {

namespace {

[[noreturn]] void mismatch(size_t page, const std::string& what)
{
    throw Failure("verification failed: page " + std::to_string(page + 1) + " " + what);
}

template <typename T> T field(TIFF* tif, ttag_t tag)
{
    T value {};
    TIFFGetFieldDefaulted(tif, tag, &value);
    return value;
}

// Tiles of the same size, or strips of the same rows, and as many as were written.
bool sameStripLayout(TIFF* tif, const WrittenPage& page)
{
    if (page.tiled)
        return TIFFIsTiled(tif) && field<uint32_t>(tif, TIFFTAG_TILEWIDTH) == page.tileWidth
            && field<uint32_t>(tif, TIFFTAG_TILELENGTH) == page.tileHeight
            && uint32_t(TIFFNumberOfTiles(tif)) == page.stripSizes.size();
    return !TIFFIsTiled(tif) && field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP) == page.rowsPerStrip
        && uint32_t(TIFFNumberOfStrips(tif)) == page.stripSizes.size();
}

void checkTags(TIFF* tif, const WrittenPage& page, size_t index)
{
    const bool same = field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH) == page.width
        && field<uint32_t>(tif, TIFFTAG_IMAGELENGTH) == page.height
        && field<uint16_t>(tif, TIFFTAG_COMPRESSION) == page.compression
        && field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE) == page.bitsPerSample
        && field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL) == page.samplesPerPixel
        && field<uint16_t>(tif, TIFFTAG_PLANARCONFIG) == page.planarConfig
        && field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC) == page.photometric;
    if (!same || !sameStripLayout(tif, page))
        mismatch(index, "has different tags");
    uint16_t predictor = PREDICTOR_NONE;
    if (page.compression == COMPRESSION_LZW || page.compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
    if (predictor != page.predictor)
        mismatch(index, "has a different predictor");
    if (page.compression == COMPRESSION_JPEG) {
        uint32_t count = 0;
        void* tables = nullptr;
        TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables);
        if (count != page.jpegTables.size()
            || (count && std::memcmp(tables, page.jpegTables.data(), count) != 0))
            mismatch(index, "has different JPEG tables");
    }
}

void checkStrips(TIFF* tif, const WrittenPage& page, size_t index, std::vector<uint8_t>& buffer)
{
    for (uint32_t strip = 0; strip < page.stripSizes.size(); ++strip) {
        const uint64_t size = page.stripSizes[strip];
        if (TIFFGetStrileByteCount(tif, strip) != size)
            mismatch(index, "has a strip of the wrong size");
        if (buffer.size() < size)
            buffer.resize(size);
        const tmsize_t read = page.tiled ? TIFFReadRawTile(tif, strip, buffer.data(), tmsize_t(size))
                                         : TIFFReadRawStrip(tif, strip, buffer.data(), tmsize_t(size));
        if (read != tmsize_t(size) || checksumOf(buffer.data(), size) != page.stripChecksums[strip])
            mismatch(index, "has a strip that differs from what was encoded");
    }
}

} // namespace

void verifyOutput(int fd, const std::vector<WrittenPage>& pages)
{
    struct stat info { };
    if (fstat(fd, &info) != 0)
        throw Failure("verification failed: cannot read the output back");
    Diagnostics sink; // directories may hold private tags libtiff does not know (GeoTIFF): harmless
    TiffHandle tif;
    try {
        tif = openPreadHandle(fd, uint64_t(info.st_size), "output", sink, false);
    } catch (const Failure& failure) {
        throw Failure(std::string("verification failed: ") + failure.what());
    }
    std::vector<uint8_t> buffer;
    for (size_t index = 0; index < pages.size(); ++index) {
        sink.setPhase(Diagnostics::Phase::Directory);
        if (index > 0 && !TIFFReadDirectory(tif.get()))
            mismatch(index, "is missing");
        sink.setPhase(Diagnostics::Phase::Pixels);
        checkTags(tif.get(), pages[index], index);
        checkStrips(tif.get(), pages[index], index, buffer);
        if (sink.failed())
            mismatch(index, "cannot be read (" + sink.firstProblem() + ")");
    }
    sink.setPhase(Diagnostics::Phase::Directory);
    if (TIFFReadDirectory(tif.get()) || sink.failed())
        throw Failure("verification failed: the output has more pages than the input");
}

} // namespace nconvert

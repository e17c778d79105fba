// Writes one large 8-bit RGB page as a BigTIFF, strip after strip: only one strip is ever in memory,
// whatever the page's size. The content compresses like a photograph: smooth gradients with a little
// noise, not runs of one value.
//
// usage: make_big_page OUTPUT WIDTH HEIGHT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {

constexpr uint32_t kRowsPerStrip = 8;

// A cheap hash of the position: the noise is the same on every run.
uint32_t noise(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

void fillRow(std::vector<uint8_t>& row, uint32_t width, uint32_t y)
{
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t n = noise(x, y) & 7;
        uint8_t* pixel = row.data() + uint64_t(x) * 3;
        pixel[0] = uint8_t((x / 64 + y / 96) + n);
        pixel[1] = uint8_t((x / 128) * 3 + n);
        pixel[2] = uint8_t((y / 80) * 5 + (n >> 1));
    }
}

bool writePage(TIFF* tif, uint32_t width, uint32_t height)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    // Deflate at its fastest level: a quarter of the disk space of raw samples, quickly written.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    const uint64_t rowBytes = uint64_t(width) * 3;
    std::vector<uint8_t> strip(rowBytes * kRowsPerStrip);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t top = 0, index = 0; top < height; top += kRowsPerStrip, ++index) {
        const uint32_t rows = std::min(kRowsPerStrip, height - top);
        for (uint32_t r = 0; r < rows; ++r) {
            fillRow(row, width, top + r);
            std::copy(row.begin(), row.end(), strip.begin() + r * rowBytes);
        }
        if (TIFFWriteEncodedStrip(tif, index, strip.data(), tmsize_t(rowBytes * rows)) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_big_page OUTPUT WIDTH HEIGHT\n");
        return 2;
    }
    const long width = std::strtol(argv[2], nullptr, 10);
    const long height = std::strtol(argv[3], nullptr, 10);
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000) {
        std::fprintf(stderr, "make_big_page: WIDTH and HEIGHT must be 1 to 1000000\n");
        return 2;
    }
    TIFF* tif = TIFFOpen(argv[1], "w8");
    if (!tif)
        return 1;
    const bool ok = writePage(tif, uint32_t(width), uint32_t(height));
    TIFFClose(tif);
    if (!ok)
        std::fprintf(stderr, "make_big_page: libtiff could not write %s\n", argv[1]);
    return ok ? 0 : 1;
}

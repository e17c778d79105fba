/*
 * Writes synthetic TIFF fixtures through libtiff from a FixtureRecipe. Each page gets its layout
 * tags, optionally a fixed set of descriptive and GeoTIFF tags, and pixels from sampleValue,
 * written as scanlines, as tiles or as one hand-packed subsampled YCbCr strip. Pixel values depend
 * only on position, sample, page and bit depth, so pages differ from one another and a recipe
 * always yields the same pixels. writeFixture repeats one recipe for all pages, while
 * writeMixedFixture takes one recipe per page. Both stop at the first page that fails and still
 * close the file.
 */
#include "TiffFixtures.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tiffio.h>

namespace nconvert_test {

namespace {

// Smooth gradients with a little texture: compressible, with every predictor path exercised.
uint32_t sampleValue(uint32_t x, uint32_t y, uint32_t sample, uint32_t page, uint16_t bits)
{
    if (bits == 1) {
        // Bilevel: a disc of radius 60 centred at (100 + 7 * page, 78), broken by stripes where (x
        // / 9 + y / 11) % 3 is 0. At x = 100, y = 78 on page 0, the pixel is inside the disc, but
        // 11 + 7 = 18 is divisible by 3, so the value is 0.
        const int dx = int(x) - 100 - int(page) * 7, dy = int(y) - 78;
        return (dx * dx + dy * dy < 60 * 60 && (x / 9 + y / 11) % 3 != 0) ? 1 : 0;
    }
    // At x = 2, y = 1, sample 0, page 0: 6 + 2 + 0 + 0 + 2 = 10.
    const uint32_t base = x * 3 + y * 2 + sample * 61 + page * 17 + ((x * y) % 7);
    const uint64_t max = bits >= 32 ? 0xFFFFFFFFULL : (1ULL << bits) - 1;
    // Above 8 bits, multiplying by 257 copies the value into the upper byte, so 10 becomes 2570 at
    // 16 bits. The mask then wraps to the depth: at 8 bits, 300 becomes 44.
    return uint32_t((uint64_t(base) * (bits > 8 ? 257ULL : 1ULL)) & max);
}

void putBits(std::vector<uint8_t>& row, uint64_t bitOffset, uint16_t bits, uint32_t value)
{
    // Most significant bit first, at any bit offset, so samples may straddle byte boundaries.
    for (int b = bits - 1; b >= 0; --b, ++bitOffset) {
        if ((value >> b) & 1)
            row[bitOffset / 8] |= uint8_t(0x80 >> (bitOffset % 8));
    }
}

// One row of `samples` interleaved samples starting with sample `firstSample`.
std::vector<uint8_t> makeRow(
    const FixtureRecipe& recipe, uint32_t y, uint32_t page, uint16_t firstSample, uint16_t samples)
{
    const uint16_t bits = recipe.bitsPerSample;
    // The row is rounded up to whole bytes: 5 pixels × 3 samples × 4 bits = 60 bits, which gives 8
    // bytes.
    std::vector<uint8_t> row((uint64_t(recipe.width) * samples * bits + 7) / 8, 0);
    for (uint32_t x = 0; x < recipe.width; ++x) {
        for (uint16_t s = 0; s < samples; ++s) {
            const uint32_t value = sampleValue(x, y, firstSample + s, page, bits);
            const uint64_t index = uint64_t(x) * samples + s;
            if (recipe.sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 32) {
                // Float samples run from -20 to about 122.7 (999 / 7 - 20).
                const float f = float(value % 1000) / 7.0f - 20.0f;
                std::memcpy(row.data() + index * 4, &f, 4);
            } else if (bits == 16) {
                const uint16_t v = uint16_t(value);
                // 16- and 32-bit samples are copied in host byte order.
                std::memcpy(row.data() + index * 2, &v, 2);
            } else if (bits == 32) {
                std::memcpy(row.data() + index * 4, &value, 4);
            } else if (bits == 8) {
                row[index] = uint8_t(value);
            } else {
                // All other depths (1, 2, 4, 12 and so on) are packed bit by bit.
                putBits(row, index * bits, bits, value);
            }
        }
    }
    return row;
}

// GeoTIFF georeferencing, which libtiff itself does not know: the fields are declared first.
void setGeoTags(TIFF* tif)
{
    static const TIFFFieldInfo fields[] = {
        { 33550, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
            const_cast<char*>("ModelPixelScale") },
        { 34735, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_SHORT, FIELD_CUSTOM, 1, 1,
            const_cast<char*>("GeoKeyDirectory") },
        { 34737, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_ASCII, FIELD_CUSTOM, 1, 1,
            const_cast<char*>("GeoAsciiParams") },
    };
    // Fields are merged only when tag 33550 is not yet known to this handle, so later pages of the
    // same file do not declare them again.
    if (!TIFFFindField(tif, 33550, TIFF_ANY))
        TIFFMergeFieldInfo(tif, fields, 3);
    static const double scale[3] = { 0.5, 0.25, 0 };
    static const uint16_t keys[8] = { 1, 1, 0, 1, 1024, 0, 1, 1 };
    static const char ascii[] = "Velmora test grid|";
    // These fields are declared with a variable count, so each call passes the count before the
    // data.
    TIFFSetField(tif, 33550, uint32_t(3), scale);
    TIFFSetField(tif, 34735, uint32_t(8), keys);
    // sizeof counts the terminating NUL, so the stored ASCII includes it.
    TIFFSetField(tif, 34737, uint32_t(sizeof ascii), ascii);
}

void setDescriptiveTags(TIFF* tif, uint32_t page, uint32_t pages)
{
    setGeoTags(tif);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Page names are 1-based ("Page 1"), while PAGENUMBER below is 0-based.
    TIFFSetField(tif, TIFFTAG_PAGENAME, ("Page " + std::to_string(page + 1)).c_str());
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
    TIFFSetField(tif, TIFFTAG_DOCUMENTNAME, "Bericht \xc3\xbc 2024");
    TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "A generated test page");
    TIFFSetField(tif, TIFFTAG_MAKE, "Velmora Test Scanner");
    TIFFSetField(tif, TIFFTAG_MODEL, "Model 7");
    TIFFSetField(tif, TIFFTAG_DATETIME, "2024:05:06 07:08:09");
    TIFFSetField(tif, TIFFTAG_ARTIST, "Test Artist");
    TIFFSetField(tif, TIFFTAG_HOSTCOMPUTER, "test-host");
    TIFFSetField(tif, TIFFTAG_COPYRIGHT, "(c) Velmora tests");
    static const uint8_t icc[132] = { 0, 0, 0, 132, 'l', 'c', 'm', 's' };
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(sizeof icc), icc);
    static const char xmp[] = "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
    // Subtracting 1 leaves out the terminating NUL, so the packet holds only the XML text.
    TIFFSetField(tif, TIFFTAG_XMLPACKET, uint32_t(sizeof xmp - 1), xmp);
    static const uint32_t iptc[4] = { 0x1c020000, 0x04746573, 0x74000000, 0 };
    TIFFSetField(tif, TIFFTAG_RICHTIFFIPTC, uint32_t(4), iptc);
}

void setLayoutTags(TIFF* tif, const FixtureRecipe& recipe)
{
    // Pages are marked FILETYPE_PAGE only in multi-page files.
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, recipe.pages > 1 ? FILETYPE_PAGE : 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, recipe.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, recipe.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, recipe.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, recipe.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, recipe.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, recipe.planarConfig);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, recipe.compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, recipe.photometric);
    if (!recipe.extraSamples.empty())
        TIFFSetField(
            tif, TIFFTAG_EXTRASAMPLES, uint16_t(recipe.extraSamples.size()), recipe.extraSamples.data());
    if (recipe.ycbcrFullResolution)
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    // For JPEG with YCbCr, JPEGCOLORMODE_RGB lets the rows be passed as RGB while libtiff's JPEG
    // codec converts them; the quality is set to 90.
    if (recipe.compression == COMPRESSION_JPEG && recipe.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (recipe.predictor != PREDICTOR_NONE)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, recipe.predictor);
    if (recipe.compression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, recipe.group3Options);
    // A non-zero tile width chooses tiles; otherwise the image is written in strips of
    // rowsPerStrip rows.
    if (recipe.tileWidth) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, recipe.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, recipe.tileHeight);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, recipe.rowsPerStrip);
    }
    if (recipe.photometric == PHOTOMETRIC_PALETTE) {
        // One entry per possible value. At 4 bits there are 16 entries; for entry 1, red is 4369,
        // green is 61166 and blue is 7 × 4369 = 30583.
        const uint32_t entries = 1U << recipe.bitsPerSample;
        static std::vector<uint16_t> red, green, blue;
        red.resize(entries), green.resize(entries), blue.resize(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            red[i] = uint16_t(i * 65535 / (entries - 1));
            green[i] = uint16_t((entries - 1 - i) * 65535 / (entries - 1));
            blue[i] = uint16_t((i * 7 % entries) * 65535 / (entries - 1));
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (recipe.photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
}

bool writeStrips(TIFF* tif, const FixtureRecipe& recipe, uint32_t page)
{
    const bool separate = recipe.planarConfig == PLANARCONFIG_SEPARATE;
    const uint16_t planes = separate ? recipe.samplesPerPixel : 1;
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < recipe.height; ++y) {
            // Separate planes are written one after another, one sample per row; contiguous data
            // is a single plane with all samples per row. Within each plane, rows go in increasing
            // y.
            auto row = makeRow(recipe, y, page, plane, separate ? 1 : recipe.samplesPerPixel);
            if (TIFFWriteScanline(tif, row.data(), y, plane) < 0)
                return false;
        }
    }
    return true;
}

bool writeTiles(TIFF* tif, const FixtureRecipe& recipe, uint32_t page)
{
    const bool separate = recipe.planarConfig == PLANARCONFIG_SEPARATE;
    const uint16_t planes = separate ? recipe.samplesPerPixel : 1;
    const uint16_t samples = separate ? 1 : recipe.samplesPerPixel;
    const uint64_t pixelBytes = uint64_t(samples) * recipe.bitsPerSample / 8;
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t ty = 0; ty < recipe.height; ty += recipe.tileHeight) {
            for (uint32_t tx = 0; tx < recipe.width; tx += recipe.tileWidth) {
                // Zeroing the tile first fills edge tiles beyond the image with zeros.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t r = 0; r < recipe.tileHeight && ty + r < recipe.height; ++r) {
                    auto row = makeRow(recipe, ty + r, page, plane, samples);
                    const uint64_t bytes
                        = std::min<uint64_t>(recipe.tileWidth, recipe.width - tx) * pixelBytes;
                    std::memcpy(
                        tile.data() + r * recipe.tileWidth * pixelBytes, row.data() + tx * pixelBytes, bytes);
                }
                if (TIFFWriteTile(tif, tile.data(), tx, ty, 0, plane) < 0)
                    return false;
            }
        }
    }
    return true;
}

// 2x2 blocks of four luma samples followed by Cb and Cr, as TIFF stores subsampled YCbCr.
bool writeYCbCrSubsampled(TIFF* tif, const FixtureRecipe& recipe, uint32_t page)
{
    // 2 × 2 subsampling is declared, and all rows go into one strip, because the data below is
    // packed as a single strip.
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, recipe.height);
    std::vector<uint8_t> data;
    for (uint32_t y = 0; y < recipe.height; y += 2) {
        for (uint32_t x = 0; x < recipe.width; x += 2) {
            // Each 2 × 2 block adds 6 bytes: the four luma samples in row order, then Cb, then Cr.
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx)
                    data.push_back(uint8_t(16 + sampleValue(x + dx, y + dy, 0, page, 8) % 200));
            // Chroma stays within 108..147, close to the neutral 128.
            data.push_back(uint8_t(128 + int(sampleValue(x, y, 1, page, 8) % 40) - 20));
            data.push_back(uint8_t(128 + int(sampleValue(x, y, 2, page, 8) % 40) - 20));
        }
    }
    // Written raw, so libtiff stores the block layout exactly as packed.
    return TIFFWriteRawStrip(tif, 0, data.data(), tmsize_t(data.size())) >= 0;
}

bool writePage(TIFF* tif, const FixtureRecipe& recipe, uint32_t page, uint32_t pages)
{
    setLayoutTags(tif, recipe);
    if (recipe.descriptiveTags)
        setDescriptiveTags(tif, page, pages);
    bool ok = false;
    if (recipe.ycbcrSubsampled)
        ok = writeYCbCrSubsampled(tif, recipe, page);
    else
        ok = recipe.tileWidth ? writeTiles(tif, recipe, page) : writeStrips(tif, recipe, page);
    // The directory is written only after the pixels succeed; writing it ends the page, so the
    // next writePage starts a new one.
    return ok && TIFFWriteDirectory(tif);
}

} // namespace

bool writeFixture(const std::string& path, const FixtureRecipe& recipe, std::string* error)
{
    // The "w8" mode makes libtiff write BigTIFF.
    TIFF* tif = TIFFOpen(path.c_str(), recipe.bigTiff ? "w8" : "w");
    if (!tif) {
        if (error)
            *error = "cannot create " + path;
        return false;
    }
    bool ok = true;
    // Stops at the first page that fails; the file is closed either way.
    for (uint32_t page = 0; page < recipe.pages && ok; ++page)
        ok = writePage(tif, recipe, page, recipe.pages);
    TIFFClose(tif);
    // The error text is set only when the caller passes a pointer.
    if (!ok && error)
        *error = "libtiff could not write " + path;
    return ok;
}

bool writeMixedFixture(const std::string& path, const std::vector<FixtureRecipe>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (uint32_t page = 0; page < pages.size() && ok; ++page)
        ok = writePage(tif, pages[page], page, uint32_t(pages.size()));
    TIFFClose(tif);
    return ok;
}

FixtureRecipe plainMultiPage()
{
    FixtureRecipe recipe;
    // Every other field keeps its FixtureRecipe default.
    recipe.compression = COMPRESSION_LZW;
    recipe.pages = 3;
    return recipe;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // trunc replaces any existing content of the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace nconvert_test

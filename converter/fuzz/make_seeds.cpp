// Writes the fuzz targets' seed corpora, the same bytes on every run:
//   make_seeds CONVERT_DIR ENCODERS_DIR
// CONVERT_DIR gets small TIFFs of every codec and layout, written with libtiff (old-style JPEG, which
// libtiff cannot write, is laid out by hand around a libjpeg stream), each after a compression byte.
// ENCODERS_DIR gets inputs that pick every encoder of fuzz_encoders with a few sample layouts.
#include "TiffFixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

namespace {

using nconvert_test::FixtureRecipe;

// One file in CONVERT_DIR: `name` is its file name, and `method` becomes its first byte.
struct Seed {
    const char* name;
    int method; // the compression number the seed asks for
    std::vector<FixtureRecipe> pages; // one recipe with `pages` set, or one recipe per page
};

// Defaults to one strip covering the whole height and no descriptive tags. Callers change the
// layout afterwards.
FixtureRecipe recipe(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint16_t photometric,
    uint16_t compression)
{
    FixtureRecipe r;
    r.width = width;
    r.height = height;
    r.bitsPerSample = bits;
    r.samplesPerPixel = samples;
    r.photometric = photometric;
    r.compression = compression;
    r.rowsPerStrip = height;
    r.descriptiveTags = false;
    return r;
}

// A 64 x 40 one-bit min-is-white page, the shape shared by all fax, PackBits and LZW bilevel
// seeds.
FixtureRecipe bilevel(uint16_t compression, uint32_t rowsPerStrip, uint32_t group3Options = 0)
{
    FixtureRecipe r = recipe(64, 40, 1, 1, PHOTOMETRIC_MINISWHITE, compression);
    r.rowsPerStrip = rowsPerStrip;
    r.group3Options = group3Options;
    return r;
}

// Takes the recipe by value, applies one change and returns it, so changes chain. For example,
// with(with(grey, deflate), predictor) is grey under Deflate with the horizontal predictor.
FixtureRecipe with(FixtureRecipe r, void (*change)(FixtureRecipe&))
{
    change(r);
    return r;
}

std::vector<Seed> seeds()
{
    // 37 x 23 divides evenly by neither the 16-pixel tiles nor the 3-row strips, so edge tiles and
    // the last strip are partial. For example, 23 rows in strips of 3 make 8 strips, the last
    // holding 2 rows.
    const FixtureRecipe grey = recipe(37, 23, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW);
    const FixtureRecipe rgb = recipe(37, 23, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW);
    const auto manyStrips = [](FixtureRecipe& r) { r.rowsPerStrip = 3; };
    const auto tiled = [](FixtureRecipe& r) { r.tileWidth = r.tileHeight = 16; };
    const auto planar = [](FixtureRecipe& r) {
        r.planarConfig = PLANARCONFIG_SEPARATE;
        r.rowsPerStrip = 8;
    };
    const auto predictor = [](FixtureRecipe& r) { r.predictor = PREDICTOR_HORIZONTAL; };
    const auto threePages = [](FixtureRecipe& r) { r.pages = 3; };
    const auto deflate = [](FixtureRecipe& r) { r.compression = COMPRESSION_ADOBE_DEFLATE; };
    const auto none = [](FixtureRecipe& r) { r.compression = COMPRESSION_NONE; };
    const auto packBits = [](FixtureRecipe& r) { r.compression = COMPRESSION_PACKBITS; };
    // At 16 rows per strip, the 23-row pages become two JPEG strips of 16 and 7 rows.
    const auto jpeg = [](FixtureRecipe& r) {
        r.compression = COMPRESSION_JPEG;
        r.rowsPerStrip = 16;
    };
    const auto sixteen = [](FixtureRecipe& r) { r.bitsPerSample = 16; };
    FixtureRecipe ycbcrJpeg = with(rgb, jpeg);
    ycbcrJpeg.photometric = PHOTOMETRIC_YCBCR;
    // Uncompressed YCbCr with the recipe's subsampling flag set. Even sizes are used here, unlike
    // the 37 x 23 pages.
    FixtureRecipe ycbcrRaw = recipe(36, 22, 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_NONE);
    ycbcrRaw.ycbcrSubsampled = true;
    FixtureRecipe palette4 = recipe(37, 23, 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS);
    FixtureRecipe palette8 = with(recipe(37, 23, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW), manyStrips);
    FixtureRecipe cmyk = recipe(37, 23, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW);
    // Four samples under RGB, with the fourth declared as unassociated alpha, stored in 3-row
    // Deflate strips with the horizontal predictor.
    FixtureRecipe rgba
        = with(with(recipe(37, 23, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE), predictor), manyStrips);
    rgba.extraSamples = { EXTRASAMPLE_UNASSALPHA };
    FixtureRecipe floats = recipe(37, 23, 32, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
    floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
    floats.predictor = PREDICTOR_FLOATINGPOINT;
    FixtureRecipe big = with(grey, deflate);
    big.bigTiff = true;
    // Each seed's method number goes into the first byte, which fuzz_convert reduces modulo 10.
    // The same TIFF can therefore appear twice under different methods, as the two ycbcr JPEG
    // seeds do.
    return {
        { "bilevel-none", 0, { with(bilevel(COMPRESSION_NONE, 8), none) } },
        { "bilevel-packbits", 1, { bilevel(COMPRESSION_PACKBITS, 8) } },
        { "bilevel-lzw", 2, { bilevel(COMPRESSION_LZW, 40) } },
        { "bilevel-deflate-tiled", 4, { with(bilevel(COMPRESSION_ADOBE_DEFLATE, 40), tiled) } },
        { "g3-1d-strips", 5, { bilevel(COMPRESSION_CCITTFAX3, 8) } },
        { "g3-2d-strips", 2, { bilevel(COMPRESSION_CCITTFAX3, 8, GROUP3OPT_2DENCODING) } },
        { "g3-2d-pages", 7, { with(bilevel(COMPRESSION_CCITTFAX3, 40, GROUP3OPT_2DENCODING), threePages) } },
        { "g3-1d-one-strip", 0, { bilevel(COMPRESSION_CCITTFAX3, 40) } },
        { "g4-strips", 4, { bilevel(COMPRESSION_CCITTFAX4, 8) } },
        { "g4-pages", 6, { with(bilevel(COMPRESSION_CCITTFAX4, 40), threePages) } },
        { "g4-tiled", 1, { with(bilevel(COMPRESSION_CCITTFAX4, 40), tiled) } },
        { "grey-none", 1, { with(grey, none) } },
        { "grey-lzw-many-strips", 4, { with(grey, manyStrips) } },
        { "grey-lzw-predictor", 2, { with(grey, predictor) } },
        { "grey-deflate-predictor-tiled", 3, { with(with(with(grey, deflate), predictor), tiled) } },
        { "grey-packbits", 8, { with(grey, packBits) } },
        { "grey-jpeg", 0, { with(grey, jpeg) } },
        { "grey-2bit", 2, { recipe(37, 23, 2, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE) } },
        { "grey-16-deflate-predictor", 4, { with(with(with(grey, sixteen), deflate), predictor) } },
        { "grey-16-lzw-predictor-tiled", 3, { with(with(with(grey, sixteen), predictor), tiled) } },
        { "grey-pages", 1, { with(grey, threePages) } },
        { "grey-bigtiff", 2, { big } },
        { "float-deflate-predictor", 4, { floats } },
        { "rgb-planar-lzw", 3, { with(rgb, planar) } },
        { "rgb-planar-tiled", 1, { with(with(rgb, planar), tiled) } },
        { "rgb-deflate-predictor-tiled", 4, { with(with(with(rgb, deflate), predictor), tiled) } },
        { "rgb-16-lzw-predictor", 2, { with(with(rgb, sixteen), predictor) } },
        { "rgb-ycbcr-jpeg", 8, { ycbcrJpeg } },
        { "rgb-ycbcr-jpeg-to-lzw", 2, { ycbcrJpeg } },
        { "ycbcr-subsampled", 4, { ycbcrRaw } },
        { "rgba-deflate-predictor", 8, { rgba } },
        { "palette-4-packbits", 2, { palette4 } },
        { "palette-8-lzw", 4, { palette8 } },
        { "cmyk-lzw", 3, { cmyk } },
        { "cmyk-jpeg", 8, { with(cmyk, jpeg) } },
        { "mixed-pages", 2,
            { bilevel(COMPRESSION_CCITTFAX4, 20), with(rgb, jpeg), palette4, with(grey, tiled) } },
    };
}

// A 16 x 16 RGB baseline JPEG with 2x2 chroma subsampling.
std::vector<uint8_t> smallJpeg()
{
    // Encodes into a libjpeg memory buffer. jpeg_mem_dest allocates it, so it is copied into the
    // vector and freed with free after the compressor is destroyed.
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    uint8_t row[16 * 3];
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            // Red rises by 16 per column and green by 16 per row, while blue stays at 128.
            row[x * 3] = uint8_t(x * 16), row[x * 3 + 1] = uint8_t(y * 16), row[x * 3 + 2] = uint8_t(128);
        }
        JSAMPROW rows[1] = { row };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> stream(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return stream;
}

// Little-endian, matching the "II" byte order of the header oldStyleJpeg writes.
void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, uint16_t(v)), put16(out, uint16_t(v >> 16));
}

// Old-style JPEG (compression 6): one strip that is a whole JPEG interchange stream.
std::vector<uint8_t> oldStyleJpeg()
{
    // Layout: an 8-byte header, then the directory at offset 8 (a 2-byte count, 12 entries of 12
    // bytes each and a 4-byte next offset), ending at 8 + 2 + 144 + 4 = 158. The three 16-bit
    // values at bitsAt follow, and the JPEG stream starts at 158 + 6 = 164.
    const std::vector<uint8_t> jpeg = smallJpeg();
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 12;
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t jpegAt = bitsAt + 6;
    // Entries are in ascending tag order. The two entries valued jpegAt point at the same stream,
    // and the two holding jpeg.size() give its length, so the strip and the interchange stream are
    // the same bytes. The last entry packs two shorts, 2 and 2, into its 4-byte value field, low
    // one first.
    const Entry directory[entries] = {
        { 256, 3, 1, 16 },
        { 257, 3, 1, 16 },
        { 258, 3, 3, bitsAt },
        { 259, 3, 1, 6 },
        { 262, 3, 1, 6 },
        { 273, 4, 1, jpegAt },
        { 277, 3, 1, 3 },
        { 278, 3, 1, 16 },
        { 279, 4, 1, uint32_t(jpeg.size()) },
        { 513, 4, 1, jpegAt },
        { 514, 4, 1, uint32_t(jpeg.size()) },
        { 530, 3, 2, 2 | (2 << 16) },
    };
    std::vector<uint8_t> out = { 'I', 'I', 42, 0 };
    put32(out, 8);
    put16(out, entries);
    for (const Entry& e : directory) {
        put16(out, e.tag), put16(out, e.type), put32(out, e.count);
        // Each value goes out as 32 bits. For a single short, little-endian order places it in the
        // first two bytes of the field, where a reader looks for it.
        put32(out, e.value);
    }
    // A next-directory offset of 0 makes this a one-page file.
    put32(out, 0);
    put16(out, 8), put16(out, 8), put16(out, 8);
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    return out;
}

// Succeeds only when the method byte, every TIFF byte and the close all succeed.
bool writeSeed(const std::string& path, int method, const std::vector<uint8_t>& tiff)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const uint8_t methodByte = uint8_t(method);
    const bool ok = std::fwrite(&methodByte, 1, 1, file) == 1
        && std::fwrite(tiff.data(), 1, tiff.size(), file) == tiff.size();
    return std::fclose(file) == 0 && ok;
}

// 64 x 8 grey in one Deflate strip (or RGB in separate planes, a strip each) whose last stream is
// damaged in a way libtiff's row reader never sees: it runs on past its strip (libtiff's whole-strip
// decode then leaves the strip's end unwritten), or it is cut before its checksum.
std::vector<uint8_t> damagedDeflate(const std::string& scratch, bool separatePlanes, bool runsPast)
{
    // The strip is 64 x 8 = 512 bytes. runsPast adds 300 bytes, so the stream inflates to 812. The
    // first 400 bytes are patterned and the rest stay zero.
    std::vector<uint8_t> content(64 * 8 + (runsPast ? 300 : 0), 0);
    for (size_t i = 0; i < 400; ++i)
        content[i] = uint8_t(i * 37 + (i >> 3));
    uLongf size = compressBound(uLong(content.size()));
    std::vector<uint8_t> stream(size);
    compress2(stream.data(), &size, content.data(), uLong(content.size()), 9);
    // Dropping the last 4 bytes removes the Adler-32 trailer of the zlib stream. runsPast keeps
    // the stream whole.
    stream.resize(runsPast ? size : size - 4);
    // Returns empty when libtiff cannot create the scratch file. writeDamagedDeflateSeeds treats
    // that as a failure.
    TIFF* tif = TIFFOpen(scratch.c_str(), "w");
    if (!tif)
        return {};
    const uint16_t samples = separatePlanes ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 64);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, separatePlanes ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    // With 8 rows per strip there is one strip per plane. Grey gets one strip, and separate RGB
    // gets three, each holding the same damaged stream.
    for (uint32_t strip = 0; strip < samples; ++strip)
        TIFFWriteRawStrip(tif, strip, stream.data(), tmsize_t(stream.size()));
    TIFFClose(tif);
    return nconvert_test::readBytes(scratch);
}

// Four seeds, one for each combination of layout and damage, all asking for method 2.
bool writeDamagedDeflateSeeds(const std::string& folder, const std::string& scratch)
{
    for (const bool separatePlanes : { false, true }) {
        for (const bool runsPast : { false, true }) {
            const std::string name = std::string("deflate-") + (separatePlanes ? "planes-" : "strip-")
                + (runsPast ? "runs-past" : "cut-after-rows");
            const std::vector<uint8_t> tiff = damagedDeflate(scratch, separatePlanes, runsPast);
            if (tiff.empty() || !writeSeed(folder + "/" + name, 2, tiff))
                return false;
        }
    }
    return true;
}

// All fixtures pass through one scratch file in the folder, each overwriting the last. The scratch
// file is removed before the old-style JPEG seed, which is built in memory.
bool writeConvertSeeds(const std::string& folder)
{
    const std::string scratch = folder + "/.scratch.tif";
    for (const Seed& seed : seeds()) {
        // A single recipe may itself describe several pages through its `pages` field. Only the
        // mixed seed lists one recipe per page.
        const bool ok = seed.pages.size() == 1 ? nconvert_test::writeFixture(scratch, seed.pages.front())
                                               : nconvert_test::writeMixedFixture(scratch, seed.pages);
        if (!ok || !writeSeed(folder + "/" + seed.name, seed.method, nconvert_test::readBytes(scratch))) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", seed.name);
            return false;
        }
    }
    const bool damaged = writeDamagedDeflateSeeds(folder, scratch);
    std::remove(scratch.c_str());
    return damaged && writeSeed(folder + "/old-style-jpeg", 2, oldStyleJpeg());
}

// fuzz_encoders reads its parameters from the end of the input (the first of them last) and its
// samples from the start: a smooth pattern, then the codec and a spread of parameter bytes.
bool writeEncoderSeeds(const std::string& folder)
{
    // A fixed starting state gives the same parameter bytes on every run.
    uint32_t state = 12345;
    // Nine codecs, matching Codec::Count in fuzz_encoders, with 3 variants each: 27 files.
    for (uint8_t codec = 0; codec < 9; ++codec) {
        for (int variant = 0; variant < 3; ++variant) {
            std::vector<uint8_t> bytes;
            for (int i = 0; i < 96; ++i)
                bytes.push_back(uint8_t(variant == 2 ? (i / 7) * 40 : i * (variant + 1)));
            for (int i = 0; i < 12; ++i) {
                state = state * 1103515245 + 12345;
                bytes.push_back(uint8_t(state >> 16));
            }
            // The last byte is read first, as the codec. ConsumeIntegralInRange(0, 8) takes one
            // byte modulo 9, so values 0..8 pick that codec directly.
            bytes.push_back(codec);
            const std::string path
                = folder + "/codec-" + std::to_string(codec) + "-" + std::to_string(variant);
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()
                || std::fclose(file) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// Returns 2 on bad usage and 1 on a failed write. The encoder seeds are written only after every
// convert seed has been written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_seeds CONVERT_DIR ENCODERS_DIR\n", stderr);
        return 2;
    }
    return writeConvertSeeds(argv[1]) && writeEncoderSeeds(argv[2]) ? 0 : 1;
}

/*
 * Builds bilevel CCITT test data: a hand-coded two-row G4 strip with the pixels libtiff decodes
 * from it, the setter that declares a fax strip's fields on a TIFF, and files with one damaged
 * strip. writeDamagedFax encodes seeded noise through libtiff and passes the result to damaged(),
 * which keeps a change only when libtiffComplainsAbout confirms that libtiff's decoder notices it.
 * It then stores the good and damaged streams unchanged with writeRawPages. A damaged stream is
 * empty unless libtiff reports it, so a false result means the damage went unnoticed or libtiff
 * failed.
 */
#include "FaxFixtures.h"

#include <random>
#include <tiffio.h>

namespace nconvert_test {

namespace {

// "0101..." most significant bit first, padded with zero bits to whole bytes.
Bytes bitsToBytes(const std::string& bits)
{
    // Rounds up to whole bytes: 10 bits give 2 bytes, and the last 6 bits stay zero.
    Bytes bytes((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] == '1')
            bytes[i / 8] |= uint8_t(0x80 >> (i % 8));
    }
    return bytes;
}

// Packed 1-bit rows, each padded to whole bytes. A given seed always yields the same rows because
// mt19937's sequence is fixed by its seed.
Bytes noiseRows(uint32_t width, uint32_t rows, uint32_t seed)
{
    const uint32_t rowBytes = (width + 7) / 8;
    Bytes bits(size_t(rowBytes) * rows, 0);
    std::mt19937 random(seed);
    for (uint32_t y = 0; y < rows; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Sets roughly one pixel in four, so every row holds many short runs for the coder.
            if (random() % 4 == 0)
                bits[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return bits;
}

// `stream` damaged as `damage` says, or by the first change (one byte inverted, from the middle on)
// that libtiff's decoder reports; empty when libtiff's decoder does not report it.
Bytes damaged(const FaxLayout& strip, const Bytes& stream, FaxDamage damage)
{
    // Decoded size of one strip, in whole bytes per row: width 203 gives 26 bytes a row, and 16
    // rows give 416 bytes.
    const size_t size = size_t((strip.width + 7) / 8) * strip.rowsPerStrip;
    const auto reported
        = [&](const Bytes& changed) { return libtiffComplainsAbout(faxFields(strip), changed, size); };
    Bytes changed = stream;
    // A non-zero mask asks for exactly that change; an offset past the stream's end gives an empty
    // result and nothing is written.
    if (damage.mask != 0) {
        if (damage.offset >= changed.size())
            return {};
        changed[damage.offset] ^= damage.mask;
        return reported(changed) ? changed : Bytes();
    }
    // Each try starts from a fresh copy, so exactly one byte differs from the good stream; the
    // first change that libtiff reports is returned.
    for (size_t at = stream.size() / 2; at < stream.size(); ++at) {
        changed = stream;
        changed[at] ^= 0xFF;
        if (reported(changed))
            return changed;
    }
    return {};
}

} // namespace

// The lambda holds its own copy of the layout, so the setter stays usable after the argument is
// gone. One sample is declared min-is-white, so a 1 bit is black; three samples are declared RGB.
// Group 3 options are set only for G3 compression.
StripFields faxFields(const FaxLayout& layout)
{
    return [layout](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC, layout.samplesPerPixel == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
        if (layout.compression == COMPRESSION_CCITTFAX3)
            TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, layout.group3Options);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0); // libtiff codes one row in four 1-D from 150 dpi
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    };
}

Bytes passModeG4Strip()
{
    // Modes: vertical V0 "1", horizontal "001", pass "0001". Runs: white 0 "00110101", white 4 "1011",
    // black 4 "011". The reference of row 0 is all white.
    const std::string row0 = "001"
                             "1011"
                             "011"
                             "001"
                             "00110101"
                             "011"
                             "1"; // H(W4 B4) H(W0 B4) V0
    const std::string row1 = "0001"
                             "1"
                             "0001"; // P V0 P
    const std::string endOfBlock = "000000000001"
                                   "000000000001";
    // The two end-of-line codes close the G4 block; bitsToBytes pads the last byte with zero bits.
    return bitsToBytes(row0 + row1 + endOfBlock);
}

Bytes passModeG4Pixels()
{
    // Row 0 is black at x = 4..11, giving 0x0F 0xF0; row 1 is black at x = 8..15, giving 0x00
    // 0xFF.
    return { 0x0F, 0xF0, 0x00, 0xFF };
}

bool writeDamagedFax(const std::string& path, uint16_t compression, uint32_t group3Options,
    bool severalStrips, int count, FaxDamage damage)
{
    FaxLayout strip;
    // 203 is not a multiple of 8, so every row ends in 5 padding bits; all 16 rows fit in one
    // strip.
    strip.width = 203;
    strip.height = 16;
    strip.rowsPerStrip = 16;
    strip.compression = compression;
    strip.group3Options = group3Options;
    // The fixed seed gives the same encoded stream on every run, and the fixed offsets of the
    // damage constants point into that stream.
    const Bytes good = libtiffEncodeStrip(faxFields(strip), noiseRows(strip.width, strip.height, 5));
    const Bytes bad = damaged(strip, good, damage);
    if (good.empty() || bad.empty())
        return false;
    std::vector<Bytes> strips(size_t(count), good);
    // The middle index is count / 2: with 3 strips, index 1 is damaged; with 1 strip, index 0.
    strips[size_t(count / 2)] = bad;
    // Without severalStrips, each stream becomes its own 16-row page. With severalStrips, one page
    // whose height is count times 16 rows holds all the streams as consecutive strips.
    if (!severalStrips) {
        std::vector<RawPage> pages;
        for (const Bytes& stream : strips)
            pages.push_back({ faxFields(strip), { stream } });
        return writeRawPages(path, pages);
    }
    FaxLayout page = strip;
    page.height = strip.rowsPerStrip * uint32_t(count);
    return writeRawPages(path, { { faxFields(page), strips } });
}

} // namespace nconvert_test

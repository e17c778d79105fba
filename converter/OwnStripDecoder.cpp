/*
 * Picks, from a page's tags, which strips our own LZW or fax decoders may take, then decodes such
 * a strip from its raw bytes. decodeOwn reads the strip whole into a per-thread buffer, runs the
 * chosen decoder into the caller's target and, for LZW, undoes the horizontal predictor. A false
 * result at any step, including a Kind::None choice, leaves the strip to libtiff.
 */
#include "OwnStripDecoder.h"

#include "FaxDecoder.h"
#include "LzwDecoder.h"
#include "Predictor.h"

#include <vector>

namespace nconvert {

namespace {

// Larger raw strips go to libtiff, which checks them against the file's size.
constexpr uint64_t kMaxRawStripBytes = 64ULL << 20;

OwnDecoding chooseFax(TIFF* tif, const PageLayout& page)
{
    OwnDecoding decoding;
    // Only one-bit, one-sample pages are taken.
    if (page.bitsPerSample != 1 || page.samplesPerPixel != 1)
        return decoding;
    if (page.compression == COMPRESSION_CCITTFAX4) {
        uint32_t options = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_GROUP4OPTIONS, &options);
        // Strips that may hold uncompressed mode are turned down.
        if (options & GROUP4OPT_UNCOMPRESSED)
            return decoding;
        decoding.scheme = FaxScheme::G4;
    } else {
        uint32_t options = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_GROUP3OPTIONS, &options);
        if (options & GROUP3OPT_UNCOMPRESSED)
            return decoding;
        decoding.scheme = (options & GROUP3OPT_2DENCODING) ? FaxScheme::G3TwoD : FaxScheme::G3OneD;
    }
    decoding.kind = OwnDecoding::Kind::Fax;
    return decoding;
}

} // namespace

OwnDecoding chooseOwnDecoding(TIFF* tif, const PageLayout& page)
{
    OwnDecoding decoding;
    const bool lzw = page.compression == COMPRESSION_LZW;
    const bool fax = page.compression == COMPRESSION_CCITTFAX3 || page.compression == COMPRESSION_CCITTFAX4;
    // Separate planes are left to libtiff.
    if ((!lzw && !fax) || page.planarConfig != PLANARCONFIG_CONTIG)
        return decoding;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    // Reversed bit order is left to libtiff.
    if (fillOrder != FILLORDER_MSB2LSB)
        return decoding;
    if (fax)
        return chooseFax(tif, page);
    uint16_t predictor = PREDICTOR_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
    // Any predictor other than none, or horizontal on 8-bit samples, leaves the kind at None.
    if (predictor == PREDICTOR_HORIZONTAL && page.bitsPerSample == 8) {
        decoding.kind = OwnDecoding::Kind::Lzw;
        decoding.predictorSamples = page.samplesPerPixel;
    } else if (predictor == PREDICTOR_NONE) {
        decoding.kind = OwnDecoding::Kind::Lzw;
    }
    return decoding;
}

bool decodeOwn(const OwnDecoding& decoding, TIFF* tif, const PageLayout& page, uint32_t strip, uint32_t rows,
    uint8_t* target, uint64_t size)
{
    if (decoding.kind == OwnDecoding::Kind::None)
        return false;
    const uint64_t count = TIFFGetStrileByteCount(tif, strip);
    if (count == 0 || count > kMaxRawStripBytes)
        return false;
    // Reused by every strip decoded on this thread; it only grows.
    thread_local std::vector<uint8_t> raw;
    if (raw.size() < count)
        raw.resize(count);
    if (TIFFReadRawStrip(tif, strip, raw.data(), tmsize_t(count)) != tmsize_t(count))
        return false;
    if (decoding.kind == OwnDecoding::Kind::Fax) {
        const uint64_t rowBytes = (uint64_t(page.width) + 7) / 8;
        // The target must hold exactly the packed rows: 1728 pixels give 216 bytes a row.
        return rowBytes * rows == size
            && faxDecode(decoding.scheme, raw.data(), count, target, page.width, rows);
    }
    if (!lzwDecode(raw.data(), count, target, size))
        return false;
    if (decoding.predictorSamples) {
        const uint64_t rowBytes = page.inputPlaneRowBytes();
        // The row count comes from the strip size, since every row has `rowBytes`.
        undoHorizontalPredictor8(target, rowBytes, uint32_t(size / rowBytes), decoding.predictorSamples);
    }
    return true;
}

} // namespace nconvert

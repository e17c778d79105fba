#include "check/StripCodec.h"

#include "check/FaxRowCheck.h"
#include "check/JpegCheck.h"
#include "check/MemoryTiff.h"
#include "codecs/JpegStripEncoder.h"
#include "codecs/StripEncoders.h"
#include "common/Checksum.h"
#include "common/Failure.h"

#include <cstring>
#include <optional>
#include <tiffio.h>

namespace nconvert {

namespace {

void setFields(TIFF* tif, const StripFormat& format, uint32_t rows)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, format.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, format.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, format.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, format.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, format.photometric);
    // Without the tag libtiff takes YCbCr to be subsampled 2 x 2, and sizes its rows accordingly.
    if (format.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, format.ycbcrSubH, format.ycbcrSubV);
    if (!format.extraSamples.empty())
        TIFFSetField(
            tif, TIFFTAG_EXTRASAMPLES, uint16_t(format.extraSamples.size()), format.extraSamples.data());
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compressionTag(format.method));
    if (format.predictor != PREDICTOR_NONE)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, format.predictor);
    switch (format.method) {
    case Method::CcittG3:
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, 0);
        break;
    case Method::CcittG3TwoD:
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
        // libtiff codes one row in four 1-D above 150 dpi, one in two below; four is smaller and
        // decodes the same everywhere (each row says how it is coded).
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        break;
    default:
        break;
    }
}

// A one-strip TIFF in `file` with the strip's fields and `bytes` as its raw strip.
void writeStripFile(
    MemoryFile& file, const StripFormat& format, uint32_t rows, const uint8_t* bytes, uint64_t size)
{
    Diagnostics sink;
    sink.setPhase(Diagnostics::Phase::Pixels);
    TiffHandle tif = file.open("w", sink);
    setFields(tif.get(), format, rows);
    const tmsize_t written = TIFFWriteRawStrip(tif.get(), 0, const_cast<uint8_t*>(bytes), tmsize_t(size));
    const int closed = TIFFWriteDirectory(tif.get());
    tif.reset();
    sink.throwIfFailed("encoder");
    if (written < 0 || !closed)
        throw Failure("encoder: cannot describe a strip");
}

// A one-strip file that describes strips of one shape, open for reading; libtiff decodes each encoded
// strip of that shape straight from its bytes through it (its own strip is a placeholder).
class StripDescription {
public:
    StripDescription(const StripFormat& format, uint32_t rows)
        : m_format(format)
        , m_rows(rows)
    {
        const uint8_t placeholder = 0;
        writeStripFile(m_file, format, rows, &placeholder, 1);
        m_tif = m_file.open("r", m_sink);
        m_sink.setPhase(Diagnostics::Phase::Pixels);
    }

    bool describes(const StripFormat& format, uint32_t rows) const
    {
        return rows == m_rows && format == m_format && !m_sink.failed();
    }
    TIFF* tif() const { return m_tif.get(); }
    Diagnostics& sink() { return m_sink; }

private:
    StripFormat m_format;
    uint32_t m_rows;
    MemoryFile m_file;
    Diagnostics m_sink;
    TiffHandle m_tif; // after the file and the sink: closed first
};

// The description of the thread's last strip shape is used again while strips keep it (the strips of
// a page, pages alike): describing a strip costs more than decoding a small one.
StripDescription& describe(const StripFormat& format, uint32_t rows)
{
    thread_local std::unique_ptr<StripDescription> t_last;
    if (!t_last || !t_last->describes(format, rows)) {
        t_last.reset();
        t_last = std::make_unique<StripDescription>(format, rows);
    }
    return *t_last;
}

// Equal pixels; a row's padding bits after its last pixel do not count: decoders that fill pixel runs
// (CCITT) leave them as they were.
bool samePixels(const uint8_t* decoded, const uint8_t* pixels, const StripFormat& format, uint32_t rows)
{
    const uint64_t rowBytes = format.rowBytes();
    const unsigned spare
        = unsigned(uint64_t(format.width) * format.samplesPerPixel * format.bitsPerSample % 8);
    if (spare == 0)
        return std::memcmp(decoded, pixels, rowBytes * rows) == 0;
    const uint8_t keep = uint8_t(0xFF << (8 - spare));
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* a = decoded + row * rowBytes;
        const uint8_t* b = pixels + row * rowBytes;
        if (std::memcmp(a, b, rowBytes - 1) != 0 || ((a[rowBytes - 1] ^ b[rowBytes - 1]) & keep) != 0)
            return false;
    }
    return true;
}

void decodeAndCompare(TIFF* tif, Diagnostics& sink, const StripFormat& format, std::vector<uint8_t>& encoded,
    const uint8_t* pixels, uint32_t rows)
{
    const uint64_t size = format.rowBytes() * rows;
    const auto decoded = std::make_unique_for_overwrite<uint8_t[]>(size);
    // Every byte starts as the opposite of the pixel it must become: one libtiff never writes cannot
    // pass for a right one.
    for (uint64_t i = 0; i < size; ++i)
        decoded[i] = uint8_t(~pixels[i]);
    std::optional<FaxRowCheck> faxRows;
    if (isCcitt(format.method)) {
        faxRows.emplace(tif, pixels, decoded.get(), format.width, rows);
        if (!faxRows->installed())
            faxRows.reset();
    }
    // Decoded straight from the encoded bytes: libtiff needs no buffer of its own for them.
    const int ok = TIFFReadFromUserBuffer(
        tif, 0, encoded.data(), tmsize_t(encoded.size()), decoded.get(), tmsize_t(size));
    if (sink.failed() || !ok)
        throw Failure("verification failed: an encoded strip does not decode"
            + (sink.failed() ? " (" + sink.firstProblem() + ")" : std::string()));
    const bool same = faxRows ? faxRows->allSame() : samePixels(decoded.get(), pixels, format, rows);
    if (!same)
        throw Failure("verification failed: decoded pixels differ from the input");
}

} // namespace

EncodedStrip encodeStrip(const StripFormat& format, const uint8_t* pixels, uint32_t rows)
{
    if (format.method == Method::Jpeg) {
        JpegPageTables page;
        return encodeJpegPageStrip(format, pixels, rows, page, true);
    }
    EncodedStrip strip;
    const uint64_t size = format.rowBytes() * rows;
    if (format.method == Method::None) {
        strip.bytes.assign(pixels, pixels + size);
    } else if (std::optional<std::vector<uint8_t>> compressed = encodeStripBytes(format, pixels, rows)) {
        // Our own encoders (libdeflate's for Deflate), checked by libtiff's decoders. The decoder is
        // handed the strip's bytes directly, so the file only describes the strip: its own copy is a
        // placeholder.
        strip.bytes = std::move(*compressed);
        StripDescription& description = describe(format, rows);
        decodeAndCompare(description.tif(), description.sink(), format, strip.bytes, pixels, rows);
    } else {
        throw Failure("encoder: no encoder for compression " + std::to_string(int(format.method)));
    }
    strip.checksum = checksumOf(strip.bytes.data(), strip.bytes.size());
    return strip;
}

EncodedStrip encodeJpegPageStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, JpegPageTables& page, bool first)
{
    EncodedStrip strip;
    strip.bytes = first ? encodeFirstJpegStrip(format, pixels, rows, page)
                        : encodeJpegStrip(format, pixels, rows, page);
    strip.jpegTables = page.stream;
    checkJpegStrip(strip.jpegTables, strip.bytes, format.width, rows, format.samplesPerPixel);
    strip.checksum = checksumOf(strip.bytes.data(), strip.bytes.size());
    return strip;
}

} // namespace nconvert

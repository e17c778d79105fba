#include "input/WholeDecode.h"

#include "common/Failure.h"
#include "common/Limits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace nconvert {

namespace {

// Two unlikely sample values, each the other's complement: a bit libtiff never wrote keeps the fill it
// was given, and differs between the two decodes.
constexpr uint8_t kFirstFill = 0x5A;
constexpr uint8_t kSecondFill = 0xA5;
// Black-and-white pages mostly end in a white pixel (0 as libtiff's CCITT decoders draw it), which
// differs from this fill.
constexpr uint8_t kFirstFaxFill = 0xFF;
constexpr uint8_t kSecondFaxFill = 0x00;

std::string chunkText(const PageLayout& page, ChunkKind kind, uint32_t index)
{
    return "page " + std::to_string(page.index + 1) + (kind == ChunkKind::Tile ? " tile " : " strip ")
        + std::to_string(index + 1);
}

[[noreturn]] void refuse(
    Diagnostics& sink, const PageLayout& page, ChunkKind kind, uint32_t index, const std::string& why)
{
    const std::string where = "cannot read input: " + chunkText(page, kind, index);
    sink.throwIfFailed(where);
    throw Failure(where + " " + why);
}

// libtiff reads an uncompressed chunk of a file it has not mapped straight into the caller's buffer,
// without looking at the chunk's stored byte count: a chunk cut short takes the bytes that follow it in
// the file. Its decoding path (a mapped file, or rows) calls such a chunk damaged, as it does one whose
// stored bytes run past the end of the file.
void refuseShortUncompressedChunk(
    TIFF* tif, Diagnostics& sink, const PageLayout& page, ChunkKind kind, uint32_t index, uint64_t size)
{
    const uint64_t stored = TIFFGetStrileByteCount(tif, index);
    if (stored < size) {
        refuse(sink, page, kind, index,
            "is damaged: it holds " + std::to_string(stored) + " bytes of the " + std::to_string(size)
                + " its rows need");
    }
    const uint64_t offset = TIFFGetStrileOffset(tif, index);
    const uint64_t fileSize = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
    if (offset > fileSize || stored > fileSize - offset)
        refuse(sink, page, kind, index, "is damaged: its bytes run past the end of the file");
}

void decodeFilled(TIFF* tif, Diagnostics& sink, const PageLayout& page, ChunkKind kind, uint32_t index,
    uint8_t* target, uint64_t size, uint8_t fill)
{
    std::memset(target, fill, size_t(size));
    const tmsize_t got = kind == ChunkKind::Tile ? TIFFReadEncodedTile(tif, index, target, tmsize_t(size))
                                                 : TIFFReadEncodedStrip(tif, index, target, tmsize_t(size));
    if (got != tmsize_t(size) || sink.failed())
        refuse(sink, page, kind, index, "is damaged");
}

bool isDeflate(uint16_t compression)
{
    return compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
}

// Deflate writes its output front to back, so a chunk it left short keeps the fill in its last byte.
// 8-bit horizontal prediction then adds to it the byte one pixel before in the same row (libtiff's row
// of the chunk). When the last byte proves otherwise, the chunk was filled completely; in any other case
// the caller decodes again.
bool lastByteProvesDeflateFilled(
    TIFF* tif, const PageLayout& page, ChunkKind kind, const uint8_t* target, uint64_t size)
{
    uint16_t predictor = PREDICTOR_NONE;
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    const uint8_t last = target[size - 1];
    if (predictor == PREDICTOR_NONE)
        return last != kFirstFill;
    if (predictor != PREDICTOR_HORIZONTAL || page.bitsPerSample != 8)
        return false;
    const int64_t rowBytes = kind == ChunkKind::Tile ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif);
    const uint64_t stride = page.planarConfig == PLANARCONFIG_SEPARATE ? 1 : page.samplesPerPixel;
    if (rowBytes <= 0)
        return false;
    if ((size - 1) % uint64_t(rowBytes) < stride)
        return last != kFirstFill;
    return last != uint8_t(target[size - 1 - stride] + kFirstFill);
}

// The bits of each row of a chunk that hold pixels: whole bytes, then a mask for the last byte when
// the row ends inside one. CCITT's decoders fill runs of pixels and leave the other bits as they were.
struct RowBits {
    uint64_t rowBytes = 0;
    uint64_t wholeBytes = 0;
    uint8_t lastMask = 0; // 0: the row ends on a byte
};

std::optional<RowBits> rowBitsOf(TIFF* tif, const PageLayout& page, ChunkKind kind)
{
    const int64_t rowBytes = kind == ChunkKind::Tile ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif);
    const uint64_t pixelBits = uint64_t(page.bitsPerSample)
        * (page.planarConfig == PLANARCONFIG_SEPARATE ? 1 : page.samplesPerPixel);
    const uint64_t rowBits = uint64_t(kind == ChunkKind::Tile ? page.tileWidth : page.width) * pixelBits;
    const unsigned spare = unsigned(rowBits % 8);
    if (rowBytes <= 0 || (rowBits + 7) / 8 != uint64_t(rowBytes))
        return std::nullopt;
    return RowBits { uint64_t(rowBytes), rowBits / 8,
        spare == 0 ? uint8_t(0) : uint8_t(0xFF << (8 - spare)) };
}

// Equal decodes but for the bits after each row's last pixel.
bool sameButPadding(
    TIFF* tif, const PageLayout& page, ChunkKind kind, const uint8_t* a, const uint8_t* b, uint64_t size)
{
    const std::optional<RowBits> bits = rowBitsOf(tif, page, kind);
    if (!bits || bits->lastMask == 0 || size % bits->rowBytes != 0)
        return std::memcmp(a, b, size_t(size)) == 0;
    for (uint64_t row = 0; row < size; row += bits->rowBytes) {
        if (std::memcmp(a + row, b + row, size_t(bits->wholeBytes)) != 0
            || ((a[row + bits->wholeBytes] ^ b[row + bits->wholeBytes]) & bits->lastMask) != 0)
            return false;
    }
    return true;
}

bool isFax(uint16_t compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW
        || compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

// libtiff's CCITT decoders draw the rows in order, each pixel after the one before from its row's first,
// and stop at the end of the data: what they leave unwritten is the chunk's end, in pixel order (padding
// bits aside). When the chunk's last pixel differs from the fill, the chunk was filled completely;
// otherwise the caller decodes again.
bool lastPixelProvesFaxFilled(
    TIFF* tif, const PageLayout& page, ChunkKind kind, const uint8_t* target, uint64_t size)
{
    const std::optional<RowBits> bits = rowBitsOf(tif, page, kind);
    if (!bits || page.bitsPerSample != 1 || size % bits->rowBytes != 0)
        return false;
    const unsigned lastBit = bits->lastMask == 0 ? 0 : unsigned(std::countr_zero(bits->lastMask));
    const uint64_t lastByte
        = size - bits->rowBytes + (bits->lastMask == 0 ? bits->wholeBytes - 1 : bits->wholeBytes);
    return ((target[lastByte] ^ kFirstFaxFill) >> lastBit & 1) != 0;
}

} // namespace

bool decodesCompletelyOrFails(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_NEXT:
    case COMPRESSION_THUNDERSCAN:
        return true;
    default:
        return false;
    }
}

bool readsRowsLikeWholeChunks(uint16_t compression)
{
    return decodesCompletelyOrFails(compression) && compression != COMPRESSION_PACKBITS;
}

void decodeWhole(TIFF* tif, Diagnostics& sink, const PageLayout& page, ChunkKind kind, uint32_t index,
    uint8_t* target, uint64_t size)
{
    if (size == 0)
        refuse(sink, page, kind, index, "is empty");
    if (page.compression == COMPRESSION_NONE)
        refuseShortUncompressedChunk(tif, sink, page, kind, index, size);
    const bool fax = isFax(page.compression);
    decodeFilled(tif, sink, page, kind, index, target, size, fax ? kFirstFaxFill : kFirstFill);
    if (decodesCompletelyOrFails(page.compression))
        return;
    if (isDeflate(page.compression) && lastByteProvesDeflateFilled(tif, page, kind, target, size))
        return;
    if (fax && lastPixelProvesFaxFilled(tif, page, kind, target, size))
        return;
    // Decoded again over another fill: a byte that differs was never written by the codec.
    const std::unique_ptr<uint8_t[]> second = std::make_unique_for_overwrite<uint8_t[]>(size);
    decodeFilled(tif, sink, page, kind, index, second.get(), size, fax ? kSecondFaxFill : kSecondFill);
    if (!sameButPadding(tif, page, kind, target, second.get(), size))
        refuse(sink, page, kind, index, "is damaged: libtiff leaves part of it unwritten");
}

} // namespace nconvert

namespace nconvert {

void checkEveryChunkDecodes(TIFF* tif, Diagnostics& sink, const PageLayout& page)
{
    if (decodesCompletelyOrFails(page.compression) || page.compression == COMPRESSION_OJPEG)
        return;
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::max<uint32_t>(1, std::min(rowsPerStrip, page.height));
    const uint32_t stripsPerPlane = std::max<uint32_t>(1, (page.height + rowsPerStrip - 1) / rowsPerStrip);
    std::unique_ptr<uint8_t[]> chunk;
    uint64_t held = 0;
    for (uint32_t index = 0; index < chunks; ++index) {
        const uint32_t firstRow = index % stripsPerPlane * rowsPerStrip;
        const int64_t size = tiled ? TIFFTileSize64(tif)
                                   : TIFFVStripSize64(tif, std::min(rowsPerStrip, page.height - firstRow));
        if (size <= 0 || uint64_t(size) > kMaxTileBytes)
            throw Failure("cannot read input: page " + std::to_string(page.index + 1) + " has an invalid "
                + (tiled ? "tile" : "strip") + " size");
        if (held < uint64_t(size)) {
            chunk = std::make_unique_for_overwrite<uint8_t[]>(uint64_t(size));
            held = uint64_t(size);
        }
        decodeWhole(
            tif, sink, page, tiled ? ChunkKind::Tile : ChunkKind::Strip, index, chunk.get(), uint64_t(size));
    }
}

} // namespace nconvert

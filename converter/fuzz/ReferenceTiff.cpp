/*
 * Decodes a TIFF held in memory with libtiff as a reference for judging the fuzz target's
 * conversions. MemoryTiff gives libtiff client read, write, seek and size procedures over a byte
 * vector. It keeps every error and warning message and counts those raised while pixels are
 * decoded. readReference walks the pages: describePage reads a page's layout and leaves pages
 * beyond the limits here Unchecked. decodeChunks then decodes every strip or tile twice and places
 * its rows in the page's sample buffer. readRgba decodes one page through libtiff's RGBA interface
 * instead.
 */
#include "ReferenceTiff.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fuzz {

namespace {

// The reference decodes only what stays quick under the sanitizers.
constexpr uint64_t kMaxDecodedBytes = 16ULL << 20;
constexpr uint64_t kMaxChunkBytes = 16ULL << 20;
// A page with more strips or tiles than this is left Unchecked.
constexpr uint64_t kMaxChunks = 20000;
// readReference gives up once this many pages have been read and more follow.
constexpr uint32_t kMaxPages = 64;
// libtiff's own ceiling on any single allocation, set on each open.
constexpr tmsize_t kMaxLibtiffAllocation = 256LL << 20;

MemoryTiff& fileOf(thandle_t handle)
{
    return *static_cast<MemoryTiff*>(handle);
}

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryTiff& file = fileOf(handle);
    // A read at or past the end returns 0 bytes; a read crossing the end is cut short there.
    if (count <= 0 || file.position >= file.data.size())
        return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(count), file.data.size() - file.position);
    std::memcpy(buffer, file.data.data() + file.position, n);
    file.position += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryTiff& file = fileOf(handle);
    if (count <= 0)
        return 0;
    const uint64_t end = file.position + uint64_t(count);
    // Writing past the end grows the buffer, and resize zero-fills any gap a seek left.
    if (end > file.data.size())
        file.data.resize(end);
    std::memcpy(file.data.data() + file.position, buffer, size_t(count));
    file.position = end;
    return count;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryTiff& file = fileOf(handle);
    // SEEK_SET and any other whence count from 0; the position may land past the end, where reads
    // then return nothing.
    const uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.data.size() : 0;
    file.position = base + offset;
    return file.position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return fileOf(handle).data.size();
}

int mapProc(thandle_t, void**, toff_t*)
{
    // Mapping is always declined, so libtiff reads through readProc.
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) { }

int messageHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    MemoryTiff& file = *static_cast<MemoryTiff*>(user);
    char text[512];
    // Longer messages are cut to 511 characters.
    std::vsnprintf(text, sizeof text, fmt, args);
    file.messages.push_back(std::string(module ? module : "") + ": " + text);
    // libtiff's notice on every old-style JPEG page it decodes says nothing about the data.
    const bool notice = std::strstr(text, "Deprecated and troublesome old-style JPEG") != nullptr;
    // Only messages raised while decodeChunk runs count against the pixels.
    if (file.readingPixels && !notice)
        ++file.pixelMessages;
    return 1;
}

struct Closer {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using Handle = std::unique_ptr<TIFF, Closer>;

template <typename T> T defaulted(TIFF* tif, ttag_t tag, T fallback)
{
    T value = fallback;
    // A tag that libtiff neither holds nor defaults leaves `fallback`.
    return TIFFGetFieldDefaulted(tif, tag, &value) ? value : fallback;
}

// Copies `bits` bits from bit `from` of `source` to bit `to` of `target` (most significant bit first).
void copyBits(const uint8_t* source, uint64_t from, uint8_t* target, uint64_t to, uint64_t bits)
{
    // When both bit positions are byte-aligned, whole bytes are copied at once and the remaining
    // bits go one by one; e.g. 20 bits from bit 0 to bit 8 copy 2 bytes, then 4 bits.
    if (from % 8 == 0 && to % 8 == 0) {
        std::memcpy(target + to / 8, source + from / 8, bits / 8);
        const uint64_t whole = bits / 8 * 8;
        from += whole, to += whole, bits -= whole;
    }
    for (uint64_t i = 0; i < bits; ++i, ++from, ++to) {
        // Only the target bit changes, so the bits of neighbouring pixels that share its byte stay
        // as they are.
        const uint8_t mask = uint8_t(0x80 >> (to % 8));
        if ((source[from / 8] >> (7 - from % 8)) & 1)
            target[to / 8] |= mask;
        else
            target[to / 8] &= uint8_t(~mask);
    }
}

// How the current page's pixels split into strips or tiles, shared by decodeChunks and placeRows.
struct Layout {
    ReferencePage* page;
    bool tiled;
    bool separate;
    // Samples per pixel within one chunk: 1 for separate planes, otherwise all of them.
    uint16_t planeSamples;
    uint32_t chunkWidth; // tile width, or the image width
    uint32_t chunkHeight; // tile length, or rows per strip
};

// Places `rows` decoded rows of `columns` pixels of one chunk (a strip, tile or scanline) at (x0, y0).
void placeRows(const Layout& layout, const uint8_t* chunk, uint64_t chunkRowBytes, uint32_t x0, uint32_t y0,
    uint32_t columns, uint32_t rows, uint16_t plane)
{
    ReferencePage& page = *layout.page;
    const uint64_t pixelBits = uint64_t(layout.planeSamples) * page.bitsPerSample;
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* target = page.samples.data() + (y0 + r) * page.rowBytes();
        const uint8_t* source = chunk + r * chunkRowBytes;
        if (!layout.separate) {
            // Contiguous chunks copy a row's pixels as one run of bits starting at pixel x0.
            copyBits(source, 0, target, x0 * pixelBits, columns * pixelBits);
            continue;
        }
        // A separate plane holds one sample per pixel, which goes to its slot among the pixel's
        // samples; e.g. plane 2 of 3 samples at x 5 starts at bit (5*3+2) times bitsPerSample.
        for (uint32_t x = 0; x < columns; ++x)
            copyBits(source, uint64_t(x) * page.bitsPerSample, target,
                (uint64_t(x0 + x) * page.samplesPerPixel + plane) * page.bitsPerSample, page.bitsPerSample);
    }
}

uint16_t planesOf(const Layout& layout)
{
    return layout.separate ? layout.page->samplesPerPixel : 1;
}

// `chunk` holds a whole strip or tile. The size -1 keeps libtiff on its decoding path for uncompressed
// chunks too: given a size, it copies them from an unmapped file without looking at their stored byte
// count.
tmsize_t decodeChunk(TIFF* tif, MemoryTiff& file, bool tiled, uint32_t index, std::vector<uint8_t>& chunk)
{
    file.readingPixels = true;
    const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, index, chunk.data(), tmsize_t(-1))
                               : TIFFReadEncodedStrip(tif, index, chunk.data(), tmsize_t(-1));
    file.readingPixels = false;
    return got;
}

// Equal decodes of a chunk, rows of `rowBytes` holding `rowBits` bits each; the bits after a row's
// last pixel do not count: decoders that fill runs of pixels (CCITT) leave them as they were.
bool sameButPadding(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint64_t size,
    uint64_t rowBytes, uint64_t rowBits)
{
    const unsigned spare = unsigned(rowBits % 8);
    // Rows without spare bits, and rows whose size is not their bits rounded up to whole bytes,
    // are compared byte for byte.
    if (spare == 0 || rowBytes == 0 || rowBits / 8 + 1 != rowBytes)
        return std::equal(a.begin(), a.begin() + int64_t(size), b.begin());
    // `keep` holds only the high bits a row's last byte uses; e.g. 12 bits in a 2-byte row leave 4
    // spare, so keep is 0xF0 and the low 4 bits of every second byte are ignored.
    const uint8_t keep = uint8_t(0xFF << (8 - spare));
    for (uint64_t i = 0; i < size; ++i) {
        const uint8_t mask = (i % rowBytes == rowBytes - 1) ? keep : uint8_t(0xFF);
        if (((a[i] ^ b[i]) & mask) != 0)
            return false;
    }
    return true;
}

// Reads every strip or tile of the current page into `layout.page->samples`; false on any message.
bool decodeChunks(TIFF* tif, MemoryTiff& file, const Layout& layout, bool keep)
{
    ReferencePage& page = *layout.page;
    const uint64_t chunkBytes = uint64_t(layout.tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
    // For strips, a row is the page width times the chunk's samples and bits, rounded up to whole
    // bytes; e.g. width 10 with 3 contiguous 8-bit samples gives 30 bytes.
    const uint64_t chunkRowBytes = layout.tiled
        ? uint64_t(TIFFTileRowSize64(tif))
        : (uint64_t(page.width) * layout.planeSamples * page.bitsPerSample + 7) / 8;
    const uint64_t pixelBits = uint64_t(layout.planeSamples) * page.bitsPerSample;
    const uint32_t across = layout.tiled ? (page.width + layout.chunkWidth - 1) / layout.chunkWidth : 1;
    const uint32_t down = (page.height + layout.chunkHeight - 1) / layout.chunkHeight;
    std::vector<uint8_t> chunk(chunkBytes);
    std::vector<uint8_t> again(chunkBytes);
    uint32_t index = 0;
    // Chunks are indexed plane by plane, then row by row of chunks, then across, the order in
    // which libtiff numbers strips and tiles.
    for (uint16_t plane = 0; plane < planesOf(layout); ++plane) {
        for (uint32_t cy = 0; cy < down; ++cy) {
            for (uint32_t cx = 0; cx < across; ++cx, ++index) {
                // Decoded twice over two fills: a byte libtiff never wrote keeps its fill, and such a
                // chunk is damaged even when libtiff reports success.
                std::fill(chunk.begin(), chunk.end(), uint8_t(0x00));
                std::fill(again.begin(), again.end(), uint8_t(0xFF));
                const tmsize_t got = decodeChunk(tif, file, layout.tiled, index, chunk);
                // pixelMessages is checked after each decode, so a message from either decode
                // fails the page, as do a failure, a size that differs on the second decode, or
                // differing bytes.
                if (got < 0 || file.pixelMessages > 0
                    || decodeChunk(tif, file, layout.tiled, index, again) != got || file.pixelMessages > 0
                    || !sameButPadding(
                        chunk, again, uint64_t(got), chunkRowBytes, uint64_t(layout.chunkWidth) * pixelBits))
                    return false;
                if (!keep)
                    continue;
                const uint32_t y0 = cy * layout.chunkHeight;
                // Chunks at the edge are cut to what remains of the page; e.g. a height of 100
                // with 16-row strips leaves 4 rows for the seventh strip.
                const uint32_t rows = std::min(layout.chunkHeight, page.height - y0);
                const uint32_t x0 = cx * layout.chunkWidth;
                const uint32_t columns = std::min(layout.chunkWidth, page.width - x0);
                // The decode must reach the last used byte of the last placed row; every earlier
                // row counts in full.
                if (uint64_t(got) < (rows - 1) * chunkRowBytes + (columns * pixelBits + 7) / 8)
                    return false; // a short strip without a message
                placeRows(layout, chunk.data(), chunkRowBytes, x0, y0, columns, rows, plane);
            }
        }
    }
    return true;
}

// The current page's description; Unchecked when it is beyond the limits above.
Verdict describePage(TIFF* tif, ReferencePage& page, Layout& layout)
{
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width)
        || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height))
        return Verdict::Damaged;
    page.compression = defaulted<uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    page.photometric = defaulted<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, 0);
    // JPEG-compressed YCbCr is requested from libtiff as RGB, so the page is described as RGB.
    if (page.photometric == PHOTOMETRIC_YCBCR && page.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        page.photometric = PHOTOMETRIC_RGB;
    } else if (page.photometric == PHOTOMETRIC_YCBCR) {
        uint16_t h = 1, v = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
        // Subsampling of 1 by 1 keeps the plain row layout.
        page.ycbcrSubsampled = h != 1 || v != 1;
    }
    page.bitsPerSample = defaulted<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    page.samplesPerPixel = defaulted<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    page.sampleFormat = defaulted<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (page.bitsPerSample <= 16 && TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        // A colormap has 2 to the power of bitsPerSample entries per channel, kept red, then
        // green, then blue; e.g. 4 bits give 16 entries each, 48 in all.
        const size_t entries = size_t(1) << page.bitsPerSample;
        for (const uint16_t* channel : { red, green, blue })
            page.colormap.insert(page.colormap.end(), channel, channel + entries);
    }
    // Strips span the page width; planeSamples and chunkHeight are filled in just below.
    layout = Layout { &page, TIFFIsTiled(tif) != 0,
        defaulted<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE, 0,
        page.width, 0 };
    layout.planeSamples = layout.separate ? 1 : page.samplesPerPixel;
    if (layout.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &layout.chunkWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &layout.chunkHeight);
    } else {
        // A rows-per-strip larger than the page, or no rows-per-strip at all, becomes the page
        // height, so one strip covers the page.
        layout.chunkHeight
            = std::min(defaulted<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, page.height), page.height);
    }
    const uint64_t chunkBytes = uint64_t(layout.tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif));
    const uint64_t decoded = page.rowBytes() * page.height;
    // Zero or out-of-range sizes make the page Unchecked rather than Damaged.
    if (page.width == 0 || page.height == 0 || layout.chunkWidth == 0 || layout.chunkHeight == 0
        || page.bitsPerSample == 0 || page.bitsPerSample > 64 || page.samplesPerPixel == 0)
        return Verdict::Unchecked;
    if (chunkBytes == 0 || chunkBytes > kMaxChunkBytes || decoded > kMaxDecodedBytes
        || uint64_t(layout.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif)) > kMaxChunks)
        return Verdict::Unchecked;
    return Verdict::Clean;
}

Verdict readPage(TIFF* tif, MemoryTiff& file, ReferencePage& page)
{
    Layout layout {};
    const Verdict described = describePage(tif, page, layout);
    if (described != Verdict::Clean)
        return described;
    // Samples that do not fill the row layout (subsampled YCbCr) are only checked for messages.
    const bool keep = !page.ycbcrSubsampled;
    if (keep)
        page.samples.assign(page.rowBytes() * page.height, 0);
    return decodeChunks(tif, file, layout, keep) ? Verdict::Clean : Verdict::Damaged;
}

} // namespace

TIFF* MemoryTiff::open(const char* mode)
{
    // Writing starts from an empty buffer; reading and writing both start at the first byte.
    if (mode[0] == 'w')
        data.clear();
    position = 0;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    // Errors and warnings both go to messageHandler with this MemoryTiff, so messages are
    // collected per file rather than through the global handlers.
    TIFFOpenOptionsSetErrorHandlerExtR(options, messageHandler, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, messageHandler, this);
    TIFF* tif = TIFFClientOpenExt("memory", mode, this, readProc, writeProc, seekProc, closeProc, sizeProc,
        mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

bool ReferencePage::comparedAsRgba() const
{
    return photometric == PHOTOMETRIC_YCBCR || compression == COMPRESSION_OJPEG;
}

ReferenceRead readReference(const std::vector<uint8_t>& bytes)
{
    ReferenceRead result;
    MemoryTiff file(bytes);
    // Mode "rm" reads with memory mapping turned off.
    Handle tif(file.open("rm"));
    if (!tif) {
        result.verdict = Verdict::Damaged;
        result.problem = file.messages.empty() ? "cannot open" : file.messages.front();
        return result;
    }
    for (uint32_t index = 0;; ++index) {
        if (index == kMaxPages)
            return result; // Unchecked
        // Each page is added before it is read, so a page that fails stays last in `pages`.
        ReferencePage& page = result.pages.emplace_back();
        const Verdict verdict = readPage(tif.get(), file, page);
        if (verdict != Verdict::Clean) {
            result.verdict = verdict;
            // The latest message names the page's problem; a page found damaged with no message at
            // all, such as a short strip, says so.
            result.problem = "page " + std::to_string(index + 1) + ": "
                + (file.messages.empty() ? std::string("short or unreadable") : file.messages.back());
            return result;
        }
        // The walk ends at the last directory instead of trying to read a next one that is not
        // there.
        if (TIFFLastDirectory(tif.get()))
            break;
        if (!TIFFReadDirectory(tif.get())) {
            result.verdict = Verdict::Damaged;
            // index + 2 numbers, counting from 1, the page after the one just read.
            result.problem = "page " + std::to_string(index + 2) + ": cannot read its directory";
            return result;
        }
    }
    result.verdict = Verdict::Clean;
    return result;
}

std::vector<uint32_t> readRgba(const std::vector<uint8_t>& bytes, uint32_t index)
{
    MemoryTiff file(bytes);
    Handle tif(file.open("rm"));
    // An empty vector means the page could not be reached or could not be decoded.
    if (!tif || !TIFFSetDirectory(tif.get(), tdir_t(index)))
        return {};
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    char why[1024];
    // Width times height times 4 is the RGBA size; a page above kMaxDecodedBytes, or one the RGBA
    // interface refuses, gives nothing.
    if (uint64_t(width) * height * 4 > kMaxDecodedBytes || !TIFFRGBAImageOK(tif.get(), why))
        return {};
    std::vector<uint32_t> rgba(uint64_t(width) * height);
    // ORIENTATION_TOPLEFT puts the page's top row first in `rgba`.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, rgba.data(), ORIENTATION_TOPLEFT, 0))
        return {};
    return rgba;
}

void silenceLibtiff()
{
    // Null handlers drop what libtiff sends to its global handlers; the files opened here pass
    // their own handlers through their open options.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

} // namespace fuzz

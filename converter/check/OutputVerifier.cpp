#include "check/OutputVerifier.h"

#include "common/Checksum.h"
#include "common/Failure.h"
#include "common/PositionedIo.h"
#include "common/StripTypes.h"
#include "input/PreadTiff.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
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

// One strip or tile of the output, as written.
struct StripRef {
    size_t page;
    uint32_t strip;
};

// Below this many written bytes the strips are read back on the calling thread alone.
constexpr uint64_t kParallelCheckBytes = 4ULL << 20;

std::vector<StripRef> allStrips(const std::vector<WrittenPage>& pages, uint64_t& totalBytes)
{
    std::vector<StripRef> strips;
    totalBytes = 0;
    for (size_t page = 0; page < pages.size(); ++page) {
        for (uint32_t strip = 0; strip < pages[page].stripSizes.size(); ++strip) {
            strips.push_back({ page, strip });
            totalBytes += pages[page].stripSizes[strip];
        }
    }
    return strips;
}

// Stored bytes are read back in pieces that stay in the core's cache while they are summed: a whole
// strip of megabytes would go out to memory and come back.
constexpr size_t kReadBackPiece = 128 << 10;

// The checksum of `size` bytes at `offset` of `fd`; nothing when the file ends before them.
std::optional<uint32_t> storedChecksum(int fd, uint64_t offset, uint64_t size, uint8_t* piece)
{
    uint32_t sum = 0;
    for (uint64_t done = 0; done < size;) {
        const size_t count = size_t(std::min<uint64_t>(kReadBackPiece, size - done));
        if (!readExactly(fd, piece, count, offset + done))
            return std::nullopt;
        sum = checksumContinued(sum, piece, count);
        done += count;
    }
    return sum;
}

// The strips [begin, end) of `strips` read back at the offsets and sizes `tif` reads from the
// directories, each compared by size and checksum with what was encoded; `directories` holds each
// page's directory offset.
void checkStrips(TIFF* tif, Diagnostics& sink, int fd, const std::vector<WrittenPage>& pages,
    const std::vector<uint64_t>& directories, const std::vector<StripRef>& strips, size_t begin, size_t end)
{
    if (begin >= end)
        return;
    const std::unique_ptr<uint8_t[]> piece = std::make_unique_for_overwrite<uint8_t[]>(kReadBackPiece);
    size_t current = pages.size();
    for (size_t i = begin; i < end; ++i) {
        const auto [index, strip] = strips[i];
        if (index != current) {
            if (current != pages.size() && sink.failed())
                mismatch(current, "cannot be read (" + sink.firstProblem() + ")");
            sink.setPhase(Diagnostics::Phase::Directory);
            if (!TIFFSetSubDirectory(tif, directories[index]))
                mismatch(index, "is missing");
            sink.setPhase(Diagnostics::Phase::Pixels);
            current = index;
        }
        const WrittenPage& page = pages[index];
        const uint64_t size = page.stripSizes[strip];
        if (TIFFGetStrileByteCount(tif, strip) != size)
            mismatch(index, "has a strip of the wrong size");
        const std::optional<uint32_t> stored
            = storedChecksum(fd, TIFFGetStrileOffset(tif, strip), size, piece.get());
        if (!stored || *stored != page.stripChecksums[strip])
            mismatch(index, "has a strip that differs from what was encoded");
    }
    if (sink.failed())
        mismatch(current, "cannot be read (" + sink.firstProblem() + ")");
}

// Large outputs are read back on two threads, each with half of the bytes: the calling thread through
// `tif`, the other through a handle of its own.
void checkAllStrips(TIFF* tif, Diagnostics& sink, int fd, uint64_t fileSize,
    const std::vector<WrittenPage>& pages, const std::vector<uint64_t>& directories)
{
    uint64_t totalBytes = 0;
    const std::vector<StripRef> strips = allStrips(pages, totalBytes);
    size_t split = strips.size();
    if (totalBytes >= kParallelCheckBytes) {
        uint64_t bytes = 0;
        for (split = 0; split < strips.size() && bytes < totalBytes / 2; ++split)
            bytes += pages[strips[split].page].stripSizes[strips[split].strip];
    }
    std::future<void> later;
    if (split < strips.size()) {
        later = std::async(std::launch::async, [&] {
            Diagnostics ownSink;
            TiffHandle own = openPreadHandle(fd, fileSize, "output", ownSink, false);
            checkStrips(own.get(), ownSink, fd, pages, directories, strips, split, strips.size());
        });
    }
    try {
        checkStrips(tif, sink, fd, pages, directories, strips, 0, split);
    } catch (...) {
        if (later.valid())
            later.wait();
        throw;
    }
    if (later.valid())
        later.get();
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
    std::vector<uint64_t> directories;
    for (size_t index = 0; index < pages.size(); ++index) {
        sink.setPhase(Diagnostics::Phase::Directory);
        if (index > 0 && !TIFFReadDirectory(tif.get()))
            mismatch(index, "is missing");
        sink.setPhase(Diagnostics::Phase::Pixels);
        checkTags(tif.get(), pages[index], index);
        if (sink.failed())
            mismatch(index, "cannot be read (" + sink.firstProblem() + ")");
        directories.push_back(TIFFCurrentDirOffset(tif.get()));
    }
    sink.setPhase(Diagnostics::Phase::Directory);
    if (TIFFReadDirectory(tif.get()) || sink.failed())
        throw Failure("verification failed: the output has more pages than the input");
    try {
        checkAllStrips(tif.get(), sink, fd, uint64_t(info.st_size), pages, directories);
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& error) { // a thread that could not start
        throw Failure(std::string("verification failed: ") + error.what());
    }
}

} // namespace nconvert

#include "input/PreadTiff.h"

#include "common/Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace nconvert {

namespace {

// Directories are read in many small pieces (counts, entries, values, the next offset), and scans often
// store a strip per row: reads of up to kSmallRead bytes come from one block read ahead, so that small
// pages and small strips cost few system calls (a page of 2,200 one-row strips: 10 % less cpu). Larger
// strips and tiles are read directly.
constexpr size_t kSmallRead = 64 * 1024;
constexpr size_t kReadAheadBytes = 256 * 1024;

struct ReadCursor {
    int fd;
    uint64_t size;
    uint64_t position = 0;
    std::unique_ptr<char[]> block; // blockSize bytes of the file from blockStart on; never cleared
    size_t blockSize = 0;
    uint64_t blockStart = 0;
};

tmsize_t readDirectly(ReadCursor& cursor, char* out, tmsize_t count)
{
    tmsize_t done = 0;
    while (done < count) {
        const ssize_t got = pread(cursor.fd, out + done, size_t(count - done), off_t(cursor.position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
        cursor.position += uint64_t(got);
    }
    return done;
}

bool inBlock(const ReadCursor& cursor, uint64_t count)
{
    return cursor.position >= cursor.blockStart && cursor.position - cursor.blockStart <= cursor.blockSize
        && count <= cursor.blockSize - (cursor.position - cursor.blockStart);
}

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t count)
{
    auto& cursor = *static_cast<ReadCursor*>(handle);
    auto* out = static_cast<char*>(buffer);
    if (count <= 0 || uint64_t(count) > kSmallRead)
        return readDirectly(cursor, out, count);
    if (!inBlock(cursor, uint64_t(count))) {
        const uint64_t start = cursor.position;
        if (!cursor.block)
            cursor.block = std::make_unique_for_overwrite<char[]>(kReadAheadBytes);
        cursor.blockSize = 0; // until the read succeeds
        // Not past the end of the file, where the read would only take one more system call to see it.
        const uint64_t left = cursor.size > start ? cursor.size - start : 0;
        const uint64_t want = std::max<uint64_t>(uint64_t(count), std::min<uint64_t>(kReadAheadBytes, left));
        const tmsize_t got = readDirectly(cursor, cursor.block.get(), tmsize_t(want));
        cursor.blockSize = size_t(got);
        cursor.blockStart = start;
        cursor.position = start;
        if (!inBlock(cursor, uint64_t(count)))
            count = tmsize_t(cursor.blockSize);
    }
    std::memcpy(out, cursor.block.get() + (cursor.position - cursor.blockStart), size_t(count));
    cursor.position += uint64_t(count);
    return count;
}

tmsize_t writeProc(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* cursor = static_cast<ReadCursor*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = cursor->position;
    else if (whence == SEEK_END)
        base = cursor->size;
    cursor->position = base + offset;
    return cursor->position;
}

int closeProc(thandle_t handle)
{
    delete static_cast<ReadCursor*>(handle);
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return static_cast<ReadCursor*>(handle)->size;
}

int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) { }

} // namespace

TiffHandle openPreadHandle(int fd, uint64_t size, const char* name, Diagnostics& sink, bool chopStrips)
{
    auto options = makeOpenOptions(sink);
    auto* cursor = new ReadCursor { fd, size, 0, {}, 0 };
    // "m": no memory mapping, so the file's pages never count towards our resident memory. Chopping
    // reads big uncompressed strips in pieces; checks of the stored strips need them as they are.
    TIFF* tif = TIFFClientOpenExt(name, chopStrips ? "rmC" : "rmc", cursor, readProc, writeProc, seekProc,
        closeProc, sizeProc, mapProc, unmapProc, options.get());
    if (!tif) {
        delete cursor; // libtiff calls the close procedure only for handles it returned
        sink.throwIfFailed("cannot read input");
        throw Failure("not a TIFF file");
    }
    return TiffHandle(tif);
}

} // namespace nconvert

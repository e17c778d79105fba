#include "PreadTiff.h"

#include "Failure.h"

#include <cerrno>
#include <unistd.h>

namespace nconvert {

namespace {

struct ReadCursor {
    int fd;
    uint64_t size;
    uint64_t position = 0;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* cursor = static_cast<ReadCursor*>(handle);
    auto* out = static_cast<char*>(buffer);
    tmsize_t done = 0;
    while (done < count) {
        const ssize_t got = pread(cursor->fd, out + done, size_t(count - done), off_t(cursor->position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
        cursor->position += uint64_t(got);
    }
    return done;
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
    auto* cursor = new ReadCursor { fd, size };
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

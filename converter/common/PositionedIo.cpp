/*
 * Reads and writes whole buffers at a given offset of a file descriptor, and decodes an unsigned
 * number stored in either byte order. The directory readers and writers build on these.
 */
#include "common/PositionedIo.h"

#include <cerrno>
#include <unistd.h>

namespace nconvert {

bool readExactly(int fd, uint8_t* buffer, size_t count, uint64_t offset)
{
    for (size_t done = 0; done < count;) {
        const ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A zero return means end of file for pread. Treating it as failure stops the loop from
        // spinning without progress.
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool writeExactly(int fd, const uint8_t* buffer, size_t count, uint64_t offset)
{
    for (size_t done = 0; done < count;) {
        const ssize_t put = pwrite(fd, buffer + done, count - done, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

uint64_t storedNumber(const uint8_t* bytes, int size, bool bigEndian)
{
    uint64_t value = 0;
    // Byte i gets weight 256^i, taken from the far end when big-endian. So the bytes 01 02 give
    // 0x0102 big-endian and 0x0201 little-endian.
    for (int i = 0; i < size; ++i)
        value |= uint64_t(bytes[bigEndian ? size - 1 - i : i]) << (8 * i);
    return value;
}

} // namespace nconvert

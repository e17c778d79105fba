/*
 * Whole-buffer read and write over a raw descriptor, retrying calls that a signal interrupted.
 */
#include "fs/RawFileIo.h"

#include "fs/FileWorkWatch.h"

#include <cerrno>
#include <unistd.h>

bool writeAllBytes(int fd, const QByteArray& bytes)
{
    noteFileWork("writeAllBytes");
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO; // a write that makes no progress would loop for ever
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool readAllBytes(int fd, QByteArray& bytes)
{
    noteFileWork("readAllBytes");
    constexpr qsizetype kChunk = 64 * 1024;
    bytes.clear();
    for (;;) {
        const qsizetype start = bytes.size();
        bytes.resize(start + kChunk);
        // pread at the buffer's current length reads from an explicit offset, leaving the
        // descriptor's position unused. Each round grows the buffer by 64 KiB, then trims it to
        // what arrived.
        const ssize_t got = ::pread(fd, bytes.data() + start, size_t(kChunk), off_t(start));
        if (got < 0 && errno == EINTR) {
            bytes.resize(start);
            continue;
        }
        bytes.resize(start + qMax<ssize_t>(got, 0));
        // Zero bytes means end of file and success; any other failure returns false with errno
        // set.
        if (got <= 0)
            return got == 0;
    }
}

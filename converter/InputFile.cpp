/*
 * Opens the input path only when it names a regular file, checked both by path before opening and
 * on the opened descriptor after, then reads the first four bytes to accept a classic or BigTIFF
 * header in either byte order. The descriptor and size are kept for the life of the object, and
 * open() builds each libtiff handle on them through pread.
 */
#include "InputFile.h"

#include "Failure.h"
#include "PreadTiff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nconvert {

namespace {

bool readExactly(int fd, unsigned char* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // The offset is `done`, so every call reads from the start of the file whatever the
        // descriptor's position.
        const ssize_t got = pread(fd, buffer + done, count - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended before `count` bytes.
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

} // namespace

InputFile::InputFile(const std::string& path)
    : m_path(path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) != 0)
        throw Failure(std::string("cannot open input: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw Failure("not a TIFF file (not a regular file)");
    // O_NONBLOCK: should the path have been swapped for a pipe meanwhile, open must not wait for a writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        throw Failure(std::string("cannot open input: ") + std::strerror(errno));
    // Checks the opened file itself, since the path may have changed after the stat above.
    if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        throw Failure("not a TIFF file (not a regular file)");
    }
    m_size = uint64_t(info.st_size);
    checkHeader();
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void InputFile::checkHeader()
{
    unsigned char header[4] {};
    if (m_size < 8 || !readExactly(m_fd, header, sizeof header)) {
        ::close(m_fd);
        m_fd = -1;
        throw Failure("not a TIFF file");
    }
    const bool little = header[0] == 'I' && header[1] == 'I';
    const bool big = header[0] == 'M' && header[1] == 'M';
    // Read in the file's own byte order: "II" followed by bytes 2A 00 gives 42.
    const unsigned version
        = little ? unsigned(header[2] | header[3] << 8) : unsigned(header[2] << 8 | header[3]);
    if ((!little && !big) || (version != 42 && version != 43)) {
        ::close(m_fd);
        m_fd = -1;
        throw Failure("not a TIFF file");
    }
    m_bigTiff = version == 43;
}

TiffHandle InputFile::open(Diagnostics& sink) const
{
    return openPreadHandle(m_fd, m_size, m_path.c_str(), sink, true);
}

} // namespace nconvert

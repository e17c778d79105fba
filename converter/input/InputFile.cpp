/*
 * Opens the input once by path and checks that it is a regular file with a classic or BigTIFF
 * header. It keeps its stat so that later checks can tell whether it changed. libtiff handles come
 * from openPreadHandle on this single descriptor, and stored-directory reads use the same
 * descriptor with explicit offsets.
 */
#include "input/InputFile.h"

#include "common/Failure.h"
#include "common/PositionedIo.h"
#include "input/PreadTiff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nconvert {

InputFile::InputFile(const std::string& path)
    : m_path(path)
{
    struct stat info { };
    // The first stat refuses a path that is not a regular file before anything is opened.
    if (stat(path.c_str(), &info) != 0)
        throw Failure(std::string("cannot open input: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw Failure("not a TIFF file (not a regular file)");
    // O_NONBLOCK: should the path have been swapped for a pipe meanwhile, open must not wait for a writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        throw Failure(std::string("cannot open input: ") + std::strerror(errno));
    // The type is checked again on the descriptor, since the path may have been replaced between
    // stat and open. This stat becomes the reference state for checkUnchanged.
    if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        throw Failure("not a TIFF file (not a regular file)");
    }
    m_opened = info;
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
    uint8_t header[4] {};
    // Eight bytes is the smallest header (byte order, version and first directory offset), but
    // only the first four are needed here.
    if (m_size < 8 || !readExactly(m_fd, header, sizeof header, 0)) {
        ::close(m_fd);
        m_fd = -1;
        throw Failure("not a TIFF file");
    }
    const bool little = header[0] == 'I' && header[1] == 'I';
    const bool big = header[0] == 'M' && header[1] == 'M';
    const unsigned version
        = little ? unsigned(header[2] | header[3] << 8) : unsigned(header[2] << 8 | header[3]);
    if ((!little && !big) || (version != 42 && version != 43)) {
        ::close(m_fd);
        m_fd = -1;
        throw Failure("not a TIFF file");
    }
    m_bigTiff = version == 43;
    m_bigEndian = big;
}

std::optional<uint16_t> InputFile::storedShortTag(uint64_t directoryOffset, uint16_t tag) const
{
    const auto entries = readStoredDirectory(m_fd, directoryOffset, format());
    if (!entries)
        return std::nullopt;
    for (const StoredEntry& entry : *entries) {
        // Only an entry stored with type 3 (SHORT) is taken. Another type for the same tag yields
        // nothing rather than a converted value.
        if (entry.tag == tag && entry.type == 3)
            return readStoredNumber(m_fd, entry, format());
    }
    return std::nullopt;
}

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

} // namespace

void InputFile::checkUnchanged() const
{
    struct stat now { };
    struct stat named { };
    // Both the open descriptor and the path are compared with the opening state. This catches a
    // rewrite in place as well as another file renamed over the path.
    if (fstat(m_fd, &now) != 0 || stat(m_path.c_str(), &named) != 0 || !sameState(m_opened, now)
        || !sameState(m_opened, named))
        throw Failure("the file changed while it was read");
}

TiffHandle InputFile::open(Diagnostics& sink) const
{
    return openPreadHandle(m_fd, m_size, m_path.c_str(), sink, false);
}

} // namespace nconvert

#pragma once

#include "common/Diagnostics.h"
#include "common/StoredDirectory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nconvert {

// The input, opened read-only once. Checked to be a regular file holding a TIFF header before
// anything else happens; libtiff handles on it read through pread with a position of their own, so
// several handles (one per separate plane) can read the same file side by side.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    uint64_t size() const { return m_size; }
    bool isBigTiff() const { return m_bigTiff; }
    StoredFormat format() const { return { m_bigTiff, m_bigEndian }; }
    // The descriptor, for reading stored directories (pread only: no handle's position moves).
    int fd() const { return m_fd; }
    // The value of a one-SHORT tag exactly as the directory at `directoryOffset` stores it (libtiff
    // corrects some values while reading, e.g. a palette image without colour map becomes grey).
    std::optional<uint16_t> storedShortTag(uint64_t directoryOffset, uint16_t tag) const;
    // A new read handle positioned on the first directory; its messages go to `sink`.
    TiffHandle open(Diagnostics& sink) const;
    // Throws a Failure when the file read since the start (its size, modification or change time) or
    // the file its path names (another file renamed over it) is no longer the one opened.
    void checkUnchanged() const;

private:
    void checkHeader();

    std::string m_path;
    int m_fd = -1;
    struct stat m_opened { };
    uint64_t m_size = 0;
    bool m_bigTiff = false;
    bool m_bigEndian = false;
};

} // namespace nconvert

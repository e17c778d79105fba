/*
 * Gives libtiff client procedures over a MemoryFile's byte vector and its `position` field. Reads
 * stop at the end of the bytes. Writes grow the vector as needed, and seeks may move past the end.
 * Mapping is declined, and closing leaves the bytes with the MemoryFile.
 */
#include "check/MemoryTiff.h"

#include "common/Failure.h"

#include <cstring>

namespace nconvert {

namespace {

MemoryFile& fileOf(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile& file = fileOf(handle);
    const auto& bytes = file.bytes();
    if (count <= 0 || file.position >= bytes.size())
        return 0;
    // For example, 100 bytes with the position at 90 and a request for 20 copies 10 and returns
    // 10.
    const uint64_t available = std::min<uint64_t>(uint64_t(count), bytes.size() - file.position);
    std::memcpy(buffer, bytes.data() + file.position, available);
    file.position += available;
    return tmsize_t(available);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryFile& file = fileOf(handle);
    auto& bytes = file.bytes();
    if (count <= 0)
        return 0;
    const uint64_t end = file.position + uint64_t(count);
    // After a seek past the end, the resize zero-fills the gap before the new bytes.
    if (end > bytes.size())
        bytes.resize(end);
    std::memcpy(bytes.data() + file.position, buffer, size_t(count));
    file.position = end;
    return count;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = fileOf(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file.position;
    else if (whence == SEEK_END)
        base = file.bytes().size();
    file.position = base + offset;
    return file.position;
}

// Nothing is freed here, since the MemoryFile owns its bytes.
int closeProc(thandle_t)
{
    return 0;
}
toff_t sizeProc(thandle_t handle)
{
    return fileOf(handle).bytes().size();
}
int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) { }

} // namespace

TiffHandle MemoryFile::open(const char* mode, Diagnostics& sink)
{
    // Only a mode starting with 'w' discards earlier bytes; reading sees what the last write left.
    if (mode[0] == 'w')
        m_bytes.clear();
    position = 0;
    auto options = makeOpenOptions(sink);
    TIFF* tif = TIFFClientOpenExt("memory", mode, this, readProc, writeProc, seekProc, closeProc, sizeProc,
        mapProc, unmapProc, options.get());
    if (!tif) {
        // A diagnostic recorded by libtiff is thrown before the generic failure.
        sink.throwIfFailed("encoder");
        throw Failure("encoder: cannot open a memory file");
    }
    return TiffHandle(tif);
}

} // namespace nconvert

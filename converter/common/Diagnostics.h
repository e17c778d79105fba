#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <tiffio.h>
#include <vector>

namespace nconvert {

// Collects libtiff's errors and warnings for one open file. Every error and warning is fatal, except
// those libtiff emits while reading a directory about what cannot change a pixel: unknown (private)
// tags, also with a null count or an unreadable value, unsorted tags, a wrong count of a field that
// decides nothing in decoding, and the like. Messages are told apart by libtiff's format and its
// field-name argument, never by text from the file or its name.
class Diagnostics {
public:
    // A page's directory, a directory of metadata only (EXIF, GPS: none of its fields decides
    // decoding), or the decoding of pixels.
    enum class Phase { Directory, MetadataDirectory, Pixels };

    // Entering a directory phase starts a new list of fields with a wrong count.
    void setPhase(Phase phase);
    // The fields (libtiff's names) that libtiff left out or cut for their count while reading the
    // current directory, forgiven because they change no pixel: every field of a metadata directory and
    // the page's fields that describe the image only. The caller copies each as stored or names it in
    // a notice.
    const std::vector<std::string>& fieldsWithWrongCount() const { return m_fieldsWithWrongCount; }
    bool failed() const { return !m_firstProblem.empty(); }
    const std::string& firstProblem() const { return m_firstProblem; }
    // Throws a Failure naming the first problem, prefixed with what was being done.
    void throwIfFailed(const std::string& context) const;

    // libtiff's message: its module, its format and the format's arguments.
    void onError(const char* module, const char* fmt, va_list args);
    void onWarning(const char* module, const char* fmt, va_list args);

private:
    void record(const char* module, const char* fmt, va_list args);

    bool forgivesWrongCount(const char* fmt, va_list args);

    Phase m_phase = Phase::Directory;
    std::vector<std::string> m_fieldsWithWrongCount;
    std::string m_firstProblem;
};

struct OpenOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
using OpenOptions = std::unique_ptr<TIFFOpenOptions, OpenOptionsDeleter>;

// Options that route libtiff's messages for a file to `sink` and cap its single allocations.
OpenOptions makeOpenOptions(Diagnostics& sink);

// Silences libtiff's process-wide stderr handlers; every file reports through its own Diagnostics.
void silenceGlobalLibtiffHandlers();

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

} // namespace nconvert

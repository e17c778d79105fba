#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <tiffio.h>

namespace nconvert {

// Collects libtiff's errors and warnings for one open file. Every error and warning is fatal, except
// those libtiff emits while reading a directory about what cannot change a pixel: unknown (private)
// tags, also with a null count or an unreadable value, unsorted tags and the like. Messages are told
// apart by libtiff's format and its field-name argument, never by text from the file or its name.
class Diagnostics {
public:
    enum class Phase { Directory, Pixels };

    void setPhase(Phase phase) { m_phase = phase; }
    // Forgives libtiff's warning that it ignored the field `name` (libtiff's name) for its count, while
    // the caller copies that field's stored value itself; null forgives none.
    void setFieldReadElsewhere(const char* name) { m_fieldReadElsewhere = name; }
    bool failed() const { return !m_firstProblem.empty(); }
    const std::string& firstProblem() const { return m_firstProblem; }
    // Throws a Failure naming the first problem, prefixed with what was being done.
    void throwIfFailed(const std::string& context) const;

    // libtiff's message: its module, its format and the format's arguments.
    void onError(const char* module, const char* fmt, va_list args);
    void onWarning(const char* module, const char* fmt, va_list args);

private:
    void record(const char* module, const char* fmt, va_list args);

    bool isFieldReadElsewhere(const char* fmt, va_list args) const;

    Phase m_phase = Phase::Directory;
    const char* m_fieldReadElsewhere = nullptr;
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

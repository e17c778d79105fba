#pragma once

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace nconvert {

// Where libjpeg goes on an error instead of ending the process: it longjmps to `jump` with its
// message in `problem`. Plain C types only, as libjpeg unwinds past them.
struct JpegErrorExit {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char problem[JMSG_LENGTH_MAX] = {};
};

// What libjpeg's warnings do: nothing, or (for checking) end the work like an error.
enum class JpegWarnings { Ignored, Fatal };

// Sets up `exit` to catch libjpeg's errors; the result goes into the libjpeg object's `err`.
// With JpegWarnings::Fatal a warning about corrupt data (level -1) is caught as an error too.
jpeg_error_mgr* catchJpegErrors(JpegErrorExit& exit, JpegWarnings warnings);

} // namespace nconvert

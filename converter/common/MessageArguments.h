#pragma once

#include <cstdarg>

namespace nconvert {

// The argument that libtiff's message format `fmt` prints in quotes ("%s"), the name of a field in
// every such message; null when there is none. `args` is left as it is.
const char* quotedStringArgument(const char* fmt, va_list args);

} // namespace nconvert

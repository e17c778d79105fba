#include "common/Diagnostics.h"

#include "common/Failure.h"
#include "common/Limits.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nconvert {

namespace {

// Directory warnings that leave the pixels and the kept tags as they are.
constexpr std::array harmlessDirectoryWarnings {
    "Unknown field with tag",
    "tags are not sorted in ascending order",
    "Defining non-color channels as ExtraSamples",
    "ASCII value for tag",
    "Ignoring unknown field",
    "wrong data type",
};

// libtiff names a field it does not know "Tag <number>". Such a field plays no part in decoding and is
// never copied, so a null count or an unreadable value of it harms nothing: the tag is dropped.
bool namesUnknownField(const char* text)
{
    for (const char* at = std::strstr(text, "\"Tag "); at; at = std::strstr(at + 1, "\"Tag ")) {
        const char* digit = at + 5;
        const char* end = digit;
        while (*end >= '0' && *end <= '9')
            ++end;
        if (end > digit && *end == '"')
            return true;
    }
    return false;
}

// libtiff's notice on every old-style JPEG page: the page decodes, the notice tells of no damage.
constexpr const char* kOldJpegNotice = "Deprecated and troublesome old-style JPEG compression mode";

bool isHarmlessDirectoryWarning(const char* text)
{
    if (namesUnknownField(text))
        return true;
    for (const char* pattern : harmlessDirectoryWarnings) {
        if (std::strstr(text, pattern))
            return true;
    }
    return false;
}

std::string format(const char* fmt, va_list args)
{
    std::array<char, 512> buffer {};
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    std::string text(buffer.data());
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

int errorHandler(TIFF*, void* userData, const char* module, const char* fmt, va_list args)
{
    static_cast<Diagnostics*>(userData)->onError(module, format(fmt, args).c_str());
    return 1;
}

int warningHandler(TIFF*, void* userData, const char* module, const char* fmt, va_list args)
{
    static_cast<Diagnostics*>(userData)->onWarning(module, format(fmt, args).c_str());
    return 1;
}

} // namespace

void Diagnostics::throwIfFailed(const std::string& context) const
{
    if (failed())
        throw Failure(context + ": " + m_firstProblem);
}

void Diagnostics::onError(const char* module, const char* text)
{
    if (m_phase == Phase::Directory && namesUnknownField(text))
        return;
    record(module, text);
}

void Diagnostics::onWarning(const char* module, const char* text)
{
    if (std::strstr(text, kOldJpegNotice))
        return;
    if (m_phase == Phase::Directory && isHarmlessDirectoryWarning(text))
        return;
    record(module, text);
}

void Diagnostics::record(const char* module, const char* text)
{
    if (!m_firstProblem.empty())
        return;
    m_firstProblem = (module && *module) ? std::string(module) + ": " + text : std::string(text);
}

OpenOptions makeOpenOptions(Diagnostics& sink)
{
    OpenOptions options(TIFFOpenOptionsAlloc());
    if (!options)
        throw Failure("out of memory");
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), errorHandler, &sink);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), warningHandler, &sink);
    return options;
}

void silenceGlobalLibtiffHandlers()
{
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

} // namespace nconvert

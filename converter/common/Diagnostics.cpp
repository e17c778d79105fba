#include "common/Diagnostics.h"

#include "common/Failure.h"
#include "common/Limits.h"
#include "common/MessageArguments.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nconvert {

namespace {

// Directory warnings that leave the pixels and the kept tags as they are, by the start of libtiff's
// message format (never by the formatted text: that may hold the file's name).
constexpr std::array harmlessDirectoryWarnings {
    "Unknown field with tag ",
    "Invalid TIFF directory; tags are not sorted in ascending order",
    "Sum of Photometric type-related color channels and ExtraSamples doesn't match SamplesPerPixel",
};

// libtiff's notes that it cut a text it read (after its first string, or its last byte when the final
// NUL is missing). They change no pixel, and no copied text: every text copied is written from the
// stored directory (see MetadataReader). Not harmless in themselves: they are kept apart from the list
// above.
constexpr std::array textsRestoredFromTheFile {
    "ASCII value for tag \"%s\" does not end in null byte",
    "ASCII value for tag \"%s\" contains null byte in value",
};

// libtiff's error on a tag of a type it does not know; the field is named by the second argument.
constexpr const char* kUndefinedTypeMessage = "Defined set_field_type of custom tag %u (%s)";

// libtiff's messages that it left out or cut a field for its count; the field is the quoted argument.
// In a page's directory only the fields of kFieldsThatChangeNoPixel are forgiven, in an EXIF or GPS
// directory every field (none decides decoding).
constexpr std::array kWrongCountMessages {
    "Incorrect count for \"%s\"", // "; tag ignored" too
    "incorrect count for field \"%s\"", // ", expected %d, got %lu" or " (%lu, expecting %u); tag ..."
};

// The known fields of a page's directory, by libtiff's names, that describe the image and decide
// nothing in decoding. Every other known field keeps a wrong count fatal: BitsPerSample, ColorMap,
// strip and tile layout, YCbCr subsampling, and Orientation and InkSet too, which libtiff's RGBA
// reader follows.
constexpr std::array kFieldsThatChangeNoPixel {
    "SubfileType", // 254
    "Threshholding", // 263
    "XResolution", // 282
    "YResolution", // 283
    "XPosition", // 286
    "YPosition", // 287
    "ResolutionUnit", // 296
    "PageNumber", // 297
    "WhitePoint", // 318
    "PrimaryChromaticities", // 319
    "TransferFunction", // 301: libtiff's decoders never apply it
};

// libtiff's notice on every old-style JPEG page: the page decodes, the notice tells of no damage.
constexpr const char* kOldJpegNotice = "Deprecated and troublesome old-style JPEG compression mode";

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// libtiff names a field it does not know "Tag <number>".
bool isUnknownFieldName(const char* name)
{
    if (!startsWith(name, "Tag "))
        return false;
    const char* digits = name + 4;
    return *digits && std::strspn(digits, "0123456789") == std::strlen(digits);
}

// A message about a field libtiff does not know: such a field plays no part in decoding, so a null
// count or an unreadable value of it harms nothing (the tag is dropped). The field's name is the
// message's quoted argument, which libtiff fills from its own field table.
bool namesUnknownField(const char* fmt, va_list args)
{
    const char* name = quotedStringArgument(fmt, args);
    if (startsWith(fmt, kUndefinedTypeMessage)) {
        va_list walk;
        va_copy(walk, args);
        (void)va_arg(walk, unsigned);
        name = va_arg(walk, const char*);
        va_end(walk);
    }
    return name && isUnknownFieldName(name);
}

bool isHarmlessDirectoryWarning(const char* fmt, va_list args)
{
    if (namesUnknownField(fmt, args))
        return true;
    for (const char* prefix : harmlessDirectoryWarnings) {
        if (startsWith(fmt, prefix))
            return true;
    }
    for (const char* prefix : textsRestoredFromTheFile) {
        if (startsWith(fmt, prefix))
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
    static_cast<Diagnostics*>(userData)->onError(module, fmt, args);
    return 1;
}

int warningHandler(TIFF*, void* userData, const char* module, const char* fmt, va_list args)
{
    static_cast<Diagnostics*>(userData)->onWarning(module, fmt, args);
    return 1;
}

} // namespace

void Diagnostics::throwIfFailed(const std::string& context) const
{
    if (failed())
        throw Failure(context + ": " + m_firstProblem);
}

void Diagnostics::onError(const char* module, const char* fmt, va_list args)
{
    if (m_phase != Phase::Pixels && namesUnknownField(fmt, args))
        return;
    if (forgivesWrongCount(fmt, args))
        return;
    record(module, fmt, args);
}

void Diagnostics::setPhase(Phase phase)
{
    if (phase != Phase::Pixels)
        m_fieldsWithWrongCount.clear();
    m_phase = phase;
}

// Forgives, and lists, a wrong count of a field that changes no pixel in the directory being read.
bool Diagnostics::forgivesWrongCount(const char* fmt, va_list args)
{
    if (m_phase == Phase::Pixels
        || std::none_of(kWrongCountMessages.begin(), kWrongCountMessages.end(),
            [fmt](const char* prefix) { return startsWith(fmt, prefix); }))
        return false;
    const char* name = quotedStringArgument(fmt, args);
    if (!name)
        return false;
    const auto same = [name](const auto& other) { return std::strcmp(other, name) == 0; };
    if (m_phase == Phase::Directory
        && std::none_of(kFieldsThatChangeNoPixel.begin(), kFieldsThatChangeNoPixel.end(), same))
        return false;
    if (std::none_of(m_fieldsWithWrongCount.begin(), m_fieldsWithWrongCount.end(),
            [name](const std::string& other) { return other == name; }))
        m_fieldsWithWrongCount.emplace_back(name);
    return true;
}

void Diagnostics::onWarning(const char* module, const char* fmt, va_list args)
{
    if (forgivesWrongCount(fmt, args))
        return;
    if (startsWith(fmt, kOldJpegNotice))
        return;
    if (m_phase != Phase::Pixels && isHarmlessDirectoryWarning(fmt, args))
        return;
    record(module, fmt, args);
}

void Diagnostics::record(const char* module, const char* fmt, va_list args)
{
    if (!m_firstProblem.empty())
        return;
    const std::string text = format(fmt, args);
    m_firstProblem = (module && *module) ? std::string(module) + ": " + text : text;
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

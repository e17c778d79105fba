#include "common/MessageArguments.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nconvert {

namespace {

struct Conversion {
    char letter = 0;
    char length = 0; // 'l' (long), 'L' (long long), 'z', 'j', 't', or 0
};

// Steps over flags, width and precision (taking a '*' from `args`), then reads the length modifier and
// the conversion letter. Returns the position of the letter.
const char* parseConversion(const char* at, va_list* args, Conversion& conversion)
{
    at += std::strspn(at, "-+ #0");
    for (int part = 0; part < 2; ++part) {
        if (part == 1 && *at != '.')
            break;
        if (part == 1)
            ++at;
        if (*at == '*') {
            (void)va_arg(*args, int);
            ++at;
        }
        at += std::strspn(at, "0123456789");
    }
    at += std::strspn(at, "h");
    if (*at == 'l' && at[1] == 'l') {
        conversion.length = 'L';
        at += 2;
    } else if (*at && std::strchr("lzjt", *at)) {
        conversion.length = *at++;
    }
    conversion.letter = *at;
    return at;
}

// Takes the argument of a conversion other than %s; false for one this reader does not know.
bool skipArgument(const Conversion& conversion, va_list* args)
{
    if (conversion.letter && std::strchr("fFeEgGaA", conversion.letter)) {
        (void)va_arg(*args, double);
        return true;
    }
    if (conversion.letter == 'p') {
        (void)va_arg(*args, void*);
        return true;
    }
    if (!conversion.letter || !std::strchr("diouxXc", conversion.letter))
        return false;
    switch (conversion.length) {
    case 'l':
        (void)va_arg(*args, long);
        break;
    case 'L':
        (void)va_arg(*args, long long);
        break;
    case 'z':
        (void)va_arg(*args, size_t);
        break;
    case 'j':
        (void)va_arg(*args, intmax_t);
        break;
    case 't':
        (void)va_arg(*args, ptrdiff_t);
        break;
    default:
        (void)va_arg(*args, int);
    }
    return true;
}

} // namespace

const char* quotedStringArgument(const char* fmt, va_list args)
{
    va_list walk;
    va_copy(walk, args);
    const char* found = nullptr;
    for (const char* at = std::strchr(fmt, '%'); at && !found; at = std::strchr(at + 1, '%')) {
        const bool quoted = at > fmt && at[-1] == '"';
        if (at[1] == '%') {
            ++at;
            continue;
        }
        Conversion conversion;
        at = parseConversion(at + 1, &walk, conversion);
        if (conversion.letter == 's') {
            const char* text = va_arg(walk, const char*);
            if (quoted && at[1] == '"')
                found = text;
        } else if (!skipArgument(conversion, &walk)) {
            break;
        }
    }
    va_end(walk);
    return found;
}

} // namespace nconvert

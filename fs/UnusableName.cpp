#include "fs/UnusableName.h"

namespace {
bool isControlCharacter(char16_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}
} // namespace

bool isUnusableName(const QString& name)
{
    // U+FFFD is what bytes that are not valid UTF-8 turn into when a name is decoded, so such
    // a name cannot be turned back into the bytes on disk.
    if (!name.isValidUtf16())
        return true;
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (isControlCharacter(code) || code == u'?' || code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

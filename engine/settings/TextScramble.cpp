/*
 * Shifts each UTF-8 byte of the text up by the next key byte, wrapping sums of 256 or more by
 * subtracting 255, and stores each result as one character. unscrambleText walks the same key
 * bytes and subtracts, adding 255 back when the difference is not positive.
 */
#include "engine/settings/TextScramble.h"

namespace {
// Walks the key's bytes cyclically; an empty key shifts nothing.
class KeyBytes {
public:
    explicit KeyBytes(const QString& key)
        : m_bytes(key.toUtf8())
    {
    }
    int next()
    {
        if (m_bytes.isEmpty())
            return 0;
        const int code = static_cast<unsigned char>(m_bytes.at(m_position));
        // Wraps to the key's first byte after its last.
        m_position = (m_position + 1) % m_bytes.size();
        return code;
    }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};
} // namespace

QString scrambleText(const QString& text, const QString& key)
{
    const QByteArray bytes = text.toUtf8();
    KeyBytes keyBytes(key);
    QString scrambled;
    scrambled.reserve(bytes.size());
    for (const char byte : bytes) {
        // Example: byte 200 with key byte 100 gives 300, stored as 45. unscrambleText computes 45
        // - 100 = -55 and adds 255 to get 200 back.
        int code = static_cast<unsigned char>(byte) + keyBytes.next();
        if (code >= 256)
            code -= 255;
        scrambled.append(QChar(code));
    }
    return scrambled;
}

QString unscrambleText(const QString& text, const QString& key)
{
    // Characters beyond Latin-1 cannot come from scrambleText; they read as "?".
    const QByteArray codes = text.toLatin1();
    KeyBytes keyBytes(key);
    QByteArray bytes;
    bytes.reserve(codes.size());
    for (const char stored : codes) {
        int code = static_cast<unsigned char>(stored) - keyBytes.next();
        if (code <= 0)
            code += 255;
        bytes.append(static_cast<char>(code));
    }
    return QString::fromUtf8(bytes);
}

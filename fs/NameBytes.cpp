#include "fs/NameBytes.h"

#include <QFile>
#include <algorithm>

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The bounds of the second byte after a lead byte; they leave out overlong forms, surrogates and
// code points above U+10FFFF.
struct LeadRule {
    int length = 0; // 0: the byte cannot start a sequence
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

LeadRule ruleFor(unsigned char lead)
{
    if (lead < 0x80)
        return { 1 };
    if (lead >= 0xC2 && lead <= 0xDF)
        return { 2 };
    if (lead == 0xE0)
        return { 3, 0xA0, 0xBF };
    if (lead == 0xED)
        return { 3, 0x80, 0x9F };
    if (lead >= 0xE1 && lead <= 0xEF)
        return { 3 };
    if (lead == 0xF0)
        return { 4, 0x90, 0xBF };
    if (lead >= 0xF1 && lead <= 0xF3)
        return { 4 };
    if (lead == 0xF4)
        return { 4, 0x80, 0x8F };
    return {};
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there does not start one.
qsizetype validSequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byteAt = [&bytes](qsizetype index) { return static_cast<unsigned char>(bytes.at(index)); };
    const LeadRule rule = ruleFor(byteAt(at));
    if (rule.length == 0 || at + rule.length > bytes.size())
        return 0;
    if (rule.length > 1 && (byteAt(at + 1) < rule.secondLow || byteAt(at + 1) > rule.secondHigh))
        return 0;
    for (qsizetype index = at + 2; index < at + rule.length; ++index) {
        if (!isContinuation(byteAt(index)))
            return 0;
    }
    return rule.length;
}

// C0 controls and DEL: a terminal acts on them (moves, clears, sets its title) instead of showing them.
bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

bool holdsControl(const QByteArray& raw)
{
    return std::any_of(
        raw.cbegin(), raw.cend(), [](char c) { return isControl(static_cast<unsigned char>(c)); });
}

QString escapedByte(unsigned char byte)
{
    return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool nameSurvivesDecoding(const QByteArray& raw)
{
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

QString displayName(const QByteArray& raw)
{
    if (nameSurvivesDecoding(raw) && !holdsControl(raw))
        return QFile::decodeName(raw);
    QString text;
    for (qsizetype at = 0; at < raw.size();) {
        const qsizetype length = validSequenceLength(raw, at);
        if (length == 0 || isControl(static_cast<unsigned char>(raw.at(at)))) {
            text += escapedByte(static_cast<unsigned char>(raw.at(at)));
            ++at;
            continue;
        }
        const QString decoded = QString::fromUtf8(raw.constData() + at, length);
        text += decoded == QLatin1String("\\") ? QStringLiteral("\\\\") : decoded;
        at += length;
    }
    return text;
}

QString nameText(const QByteArray& raw)
{
    return nameSurvivesDecoding(raw) ? QFile::decodeName(raw) : displayName(raw);
}

QString shownText(const QString& text)
{
    return displayName(QFile::encodeName(text));
}

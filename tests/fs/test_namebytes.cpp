// How raw file names that are not valid UTF-8 are told apart and shown.
#include "fs/NameBytes.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* label;
    QByteArray raw;
    bool survives;
    QString shown;
};

void PrintTo(const NameCase& value, std::ostream* out)
{
    *out << value.label;
}

class NameBytesTest : public testing::TestWithParam<NameCase> { };

TEST_P(NameBytesTest, ShowsInvalidBytesEscapedAndValidNamesAsTheyAre)
{
    const NameCase& name = GetParam();
    EXPECT_EQ(nameSurvivesDecoding(name.raw), name.survives);
    EXPECT_EQ(displayName(name.raw).toStdString(), name.shown.toStdString());
}

// u8 text is written with QString::fromUtf8 so the expected side never goes through the code under test.
const NameCase kNames[] = {
    { "plain ascii", "scan.tif", true, QStringLiteral("scan.tif") },
    { "valid two-byte letters", "\xC3\xA9t\xC3\xA9.tif", true, QString::fromUtf8("\xC3\xA9t\xC3\xA9.tif") },
    { "valid four-byte sign", "a\xF0\x9F\x98\x80.tif", true, QString::fromUtf8("a\xF0\x9F\x98\x80.tif") },
    { "backslash in a valid name stays single", "a\\b.tif", true, QStringLiteral("a\\b.tif") },
    { "lone 0xFF", "a\xFF.tif", false, QStringLiteral("a\\xFF.tif") },
    { "two bad bytes side by side", "\xFE\xFF", false, QStringLiteral("\\xFE\\xFF") },
    { "stray continuation byte", "\x80x", false, QStringLiteral("\\x80x") },
    { "backslash doubled beside a bad byte", "a\\\xFF", false, QStringLiteral("a\\\\\\xFF") },
    { "valid letters kept beside a bad byte", "\xC3\xA9\xFF", false,
        QString::fromUtf8("\xC3\xA9") + "\\xFF" },
    { "cut-short sequence at the end", "a\xC3", false, QStringLiteral("a\\xC3") },
    { "cut-short sequence before ascii", "\xE2\x82z", false, QStringLiteral("\\xE2\\x82z") },
    { "overlong slash", "\xC0\xAF", false, QStringLiteral("\\xC0\\xAF") },
    { "overlong three-byte form", "\xE0\x80\xAF", false, QStringLiteral("\\xE0\\x80\\xAF") },
    { "surrogate half", "\xED\xA0\x80", false, QStringLiteral("\\xED\\xA0\\x80") },
    { "above U+10FFFF", "\xF4\x90\x80\x80", false, QStringLiteral("\\xF4\\x90\\x80\\x80") },
    { "latin-1 name", "caf\xE9.tif", false, QStringLiteral("caf\\xE9.tif") },
    { "escape sequence in a valid name", "a\x1B[2J.tif", true, QStringLiteral("a\\x1B[2J.tif") },
    { "line break and carriage return", "a\nb\r", true, QStringLiteral("a\\x0Ab\\x0D") },
    { "tab and delete", "\t\x7F", true, QStringLiteral("\\x09\\x7F") },
    { "lowest control", "a\x01", true, QStringLiteral("a\\x01") },
    { "backslash doubled beside a control", "a\\\x1F", true, QStringLiteral("a\\\\\\x1F") },
    { "control beside a bad byte", "\x1B\xFF", false, QStringLiteral("\\x1B\\xFF") },
};

INSTANTIATE_TEST_SUITE_P(Names, NameBytesTest, testing::ValuesIn(kNames));

TEST(NameBytes, DifferentInvalidNamesNeverShowAlike)
{
    // A literal "\xFF" in a name with another bad byte must not look like the byte 0xFF itself.
    const QByteArray literal = QByteArray("\\xFF") + '\xFE';
    const QByteArray byte = QByteArray("\xFF\xFE");
    EXPECT_NE(displayName(literal), displayName(byte));
}

// A name the program can reach is named by its own text, controls and all; only what is shown escapes.
TEST(NameBytes, TheTextOfAReachableNameIsTheNameItself)
{
    const QByteArray raw("a\x1B[2J\\b\n.tif");
    EXPECT_EQ(nameText(raw), QString::fromUtf8(raw));
    EXPECT_EQ(shownText(nameText(raw)), QStringLiteral("a\\x1B[2J\\\\b\\x0A.tif"));
    EXPECT_EQ(nameText("a\xFF"), QStringLiteral("a\\xFF"));
    // A text already shown stays as it is.
    EXPECT_EQ(shownText(nameText("a\\\xFF")), QStringLiteral("a\\\\\\xFF"));
    EXPECT_EQ(shownText(QStringLiteral("plain\\name")), QStringLiteral("plain\\name"));
}

} // namespace

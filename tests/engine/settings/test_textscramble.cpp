/*
 * Checks scrambleText and unscrambleText. scrambleText adds the code of the matching key
 * character, with the key repeating, to each UTF-8 byte of the text and stores every result as one
 * character. unscrambleText reverses this. The tests cover worked codes, the key wrapping around,
 * and round trips of non-ASCII paths.
 */
#include "engine/settings/TextScramble.h"

#include <QtTest>

namespace {
// Builds one character per code, so expected scrambled output can be written as numbers.
QString fromCodes(std::initializer_list<int> codes)
{
    QString text;
    for (const int code : codes)
        text.append(QChar(code));
    return text;
}
} // namespace

class TextScrambleTest : public QObject {
    Q_OBJECT
private slots:
    void workedCodes()
    {
        const QString key = QStringLiteral("d"); // code 100
        // U+0200 is the UTF-8 bytes 200, 128: 200 + 100 wraps to 45; 128 + 100 is 228.
        QCOMPARE(scrambleText(QString(QChar(0x200)), key), fromCodes({ 45, 228 }));
        QCOMPARE(unscrambleText(fromCodes({ 45, 228 }), key), QString(QChar(0x200)));
        // "2" is code 50.
        QCOMPARE(scrambleText(QStringLiteral("2"), key), fromCodes({ 150 }));
        QCOMPARE(unscrambleText(fromCodes({ 150 }), key), QStringLiteral("2"));
    }

    void keyWordRepeats()
    {
        // "a" is 97; "tamboril" is 116 97 109 98 111 114 105 108, then starts again.
        QCOMPARE(scrambleText(QStringLiteral("aaaaaaaaa"), QString::fromLatin1(kScrambleKey)),
            fromCodes({ 213, 194, 206, 195, 208, 211, 202, 205, 213 }));
    }

    void pathsRoundTrip()
    {
        const QString key = QString::fromLatin1(kScrambleKey);
        const QString paths
            = QStringLiteral("/home/jürgen/Сканы/图像 ~1.tif|/opt/velmora/Samples/a\u00ff.tif");
        const QString scrambled = scrambleText(paths, key);
        // There is one stored character per UTF-8 byte, so the length is the UTF-8 byte count, not
        // the length of the QString.
        QCOMPARE(scrambled.size(), paths.toUtf8().size());
        QCOMPARE(scrambleText(paths, key), scrambled); // the same text is always stored the same way
        for (const QChar stored : scrambled)
            QVERIFY(stored.unicode() >= 1 && stored.unicode() <= 255);
        QCOMPARE(unscrambleText(scrambled, key), paths);

        QString everyAscii;
        for (int code = 1; code < 128; ++code)
            everyAscii.append(QChar(code));
        QCOMPARE(unscrambleText(scrambleText(everyAscii, key), key), everyAscii);
        // Empty input gives empty output.
        QCOMPARE(scrambleText(QString(), key), QString());
    }
};

QTEST_GUILESS_MAIN(TextScrambleTest)
#include "test_textscramble.moc"

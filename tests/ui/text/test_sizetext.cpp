/*
 * Pins the text fileSizeText gives for a byte count. Counts of 0, 1 and below give empty text, and
 * counts below 1024 show Bytes with digit grouping. Larger counts show whole KB, then MB and GB
 * with up to two decimals; where the hundredths are zero the expected text keeps a bare decimal
 * point. Units step by 1024.
 */
#include "ui/text/SizeText.h"

#include <QtTest>

class SizeTextTest : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "";
        QTest::newRow("1") << qint64(1) << "";
        QTest::newRow("failure") << qint64(-1) << "";
        QTest::newRow("2") << qint64(2) << "2 Bytes";
        QTest::newRow("1023") << qint64(1023) << "1,023 Bytes";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        // 1535 / 1024 = 1.499 rounds down to 1 KB, and 1536 / 1024 = 1.5 rounds up to 2 KB.
        // 1048575 bytes is 1023.999 KB and still shows in KB, as 1,024.
        QTest::newRow("1535") << qint64(1535) << "1 KB";
        QTest::newRow("1536") << qint64(1536) << "2 KB";
        QTest::newRow("1,048,575") << qint64(1048575) << "1,024 KB";
        QTest::newRow("1,048,576") << qint64(1048576) << "1. MB";
        QTest::newRow("1,572,864") << qint64(1572864) << "1.5 MB";
        QTest::newRow("123,456,789") << qint64(123456789) << "117.74 MB";
        QTest::newRow("1,073,741,823") << qint64(1073741823) << "1,024. MB";
        QTest::newRow("1,073,741,824") << qint64(1073741824) << "1. GB";
        QTest::newRow("2,147,483,647") << qint64(2147483647) << "2. GB";
        // Beyond the 32-bit range the real size is shown.
        QTest::newRow("3.5 GiB") << qint64(3758096384) << "3.5 GB";
        // 5 TiB is 5120 GiB; GB is the largest unit, so the count grows instead.
        QTest::newRow("5 TiB") << qint64(5497558138880) << "5,120. GB";
        // 10486 / 1048576 = 0.0100002 MB gives 1.01. 5242 gives 0.004999, which rounds down to
        // 1.00, and 5243 gives 0.0050001, which rounds up.
        QTest::newRow("one hundredth") << qint64(1048576 + 10486) << "1.01 MB";
        QTest::newRow("just below a half hundredth") << qint64(1048576 + 5242) << "1. MB";
        QTest::newRow("half hundredth rounds up") << qint64(1048576 + 5243) << "1.01 MB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // US English fixes the comma for grouping and the point for decimals.
        QCOMPARE(fileSizeText(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    void symbolsComeFromTheLocale()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(fileSizeText(1572864, german), QStringLiteral("1,5 MB"));
        QCOMPARE(fileSizeText(1073741823, german), QStringLiteral("1.024, MB"));
        // The pattern always groups, even where the locale would leave groups out.
        QCOMPARE(fileSizeText(1023, QLocale::c()), QStringLiteral("1,023 Bytes"));
    }

    void sizesOfTwoGibibytesAndMore()
    {
        QCOMPARE(fileSizeText(3 * 1073741824LL + 1234, QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("3. GB"));
    }
};

QTEST_APPLESS_MAIN(SizeTextTest)
#include "test_sizetext.moc"

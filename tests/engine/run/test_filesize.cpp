#include "engine/run/FileSize.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class FileSizeTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString fileOfSize(const QString& name, qint64 size)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return QString();
        return file.fileName();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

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
        QTest::newRow("5 TiB") << qint64(5497558138880) << "5,120. GB";
        QTest::newRow("one hundredth") << qint64(1048576 + 10486) << "1.01 MB";
        QTest::newRow("just below a half hundredth") << qint64(1048576 + 5242) << "1. MB";
        QTest::newRow("half hundredth rounds up") << qint64(1048576 + 5243) << "1.01 MB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormatFileSize(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    void symbolsComeFromTheLocale()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(FormatFileSize(1572864, german), QStringLiteral("1,5 MB"));
        QCOMPARE(FormatFileSize(1073741823, german), QStringLiteral("1.024, MB"));
        // The pattern always groups, even where the locale would leave groups out.
        QCOMPARE(FormatFileSize(1023, QLocale::c()), QStringLiteral("1,023 Bytes"));
    }

    void measuresFiles()
    {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(fileSizeBytes(fileOfSize("empty", 0)), qint64(0));
        QCOMPARE(FormatFileSize(fileSizeBytes(fileOfSize("one", 1)), english), QString());
        QCOMPARE(FormatFileSize(fileSizeBytes(fileOfSize("two", 2)), english), QStringLiteral("2 Bytes"));
        QCOMPARE(fileSizeBytes(m_dir.filePath("missing")), qint64(-1));
        QCOMPARE(fileSizeBytes(m_dir.path()), qint64(-1));
        QCOMPARE(fileSizeBytes(QString()), qint64(-1));
        QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600) == 0);
        QCOMPARE(fileSizeBytes(m_dir.filePath("pipe")), qint64(-1)); // returns at once, no writer needed
    }

    void measuresFilesOfTwoGibibytesAndMore()
    {
        const qint64 size = 3 * 1073741824LL + 1234;
        const QString sparse = fileOfSize("sparse", size);
        if (sparse.isEmpty())
            QSKIP("the temporary folder cannot hold a sparse 3 GiB file");
        QCOMPARE(fileSizeBytes(sparse), size);
        QCOMPARE(FormatFileSize(fileSizeBytes(sparse), QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("3. GB"));
        QFile::remove(sparse);
    }
};

QTEST_GUILESS_MAIN(FileSizeTest)
#include "test_filesize.moc"

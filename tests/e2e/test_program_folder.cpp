// The program folder of a build (<build>/bin) holds what the program reads
// from there: the three sample TIFF files and the two pointer files.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

namespace {

QString programFolder()
{
    return qEnvironmentVariable("VELMORA_BUILD_DIR") + "/bin";
}

QString tiffinfo(const QString& path)
{
    QProcess process;
    process.start("tiffinfo", { path });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Every value of one tag line ("  Bits/Sample: 1") in page order.
QStringList tagValues(const QString& report, const QString& tag)
{
    QStringList values;
    QRegularExpression line(
        "^\\s*" + QRegularExpression::escape(tag) + ": (.*)$", QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(report); it.hasNext();)
        values << it.next().captured(1).trimmed();
    return values;
}

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void samplesFolderHoldsExactlyTheThreeSamples()
    {
        const QStringList names = QDir(programFolder() + "/Samples").entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names,
            QStringList({ "book-page-grey.tif", "lake-photo-colour.tif", "letter-3-pages-black-white.tif" }));
    }

    void sampleFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("bitsPerSample");
        QTest::addColumn<QString>("samplesPerPixel");
        QTest::addColumn<QString>("photometric");
        QTest::newRow("letter") << "letter-3-pages-black-white.tif" << 3 << "1"
                                << "1"
                                << "min-is-white";
        QTest::newRow("grey") << "book-page-grey.tif" << 1 << "8"
                              << "1"
                              << "min-is-black";
        QTest::newRow("colour") << "lake-photo-colour.tif" << 1 << "8"
                                << "3"
                                << "RGB color";
    }

    // Uncompressed, so that every compression method can make them smaller,
    // and small enough for a quick first try.
    void sampleFile()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        const QString path = programFolder() + "/Samples/" + name;
        const QString report = tiffinfo(path);
        QVERIFY2(!report.isEmpty(), qPrintable("tiffinfo cannot read " + path));
        QCOMPARE(report.count("=== TIFF directory"), pages);
        const auto all = [pages](const QString& value) { return QStringList(pages, value); };
        QFETCH(QString, bitsPerSample);
        QFETCH(QString, samplesPerPixel);
        QFETCH(QString, photometric);
        QCOMPARE(tagValues(report, "Bits/Sample"), all(bitsPerSample));
        QCOMPARE(tagValues(report, "Samples/Pixel"), all(samplesPerPixel));
        QCOMPARE(tagValues(report, "Photometric Interpretation"), all(photometric));
        QCOMPARE(tagValues(report, "Compression Scheme"), all("None"));
        QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
    }

    void pointerFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hand") << "HAND-M.CUR";
        QTest::newRow("drag") << "drag.ico";
    }

    // Loads through Qt's ico plugin (which reads cursor files too) the way the
    // windows load their pointers, and is a real drawing: black outline, white
    // body, transparent around.
    void pointerFile()
    {
        QFETCH(QString, name);
        QImageReader reader(programFolder() + "/" + name);
        QCOMPARE(reader.format(), QByteArray("ico"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(32, 32));
        int transparent = 0, black = 0, white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                transparent += qAlpha(p) == 0;
                black += qAlpha(p) == 255 && qGray(p) < 40;
                white += qAlpha(p) == 255 && qGray(p) > 215;
            }
        QVERIFY2(transparent > 200 && black > 60 && white > 60,
            qPrintable(QString("transparent %1, black %2, white %3").arg(transparent).arg(black).arg(white)));
    }

    // The cursor file names its hot spot; it must sit on the drawn fingertip.
    void handHotspotIsOnTheFingertip()
    {
        QFile file(programFolder() + "/HAND-M.CUR");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.read(22);
        QCOMPARE(bytes.size(), 22);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 2), quint16(2)); // a cursor, not an icon
        const int x = qFromLittleEndian<quint16>(bytes.constData() + 10);
        const int y = qFromLittleEndian<quint16>(bytes.constData() + 12);
        const QImage image(file.fileName());
        QVERIFY(image.rect().contains(x, y));
        QVERIFY(qAlpha(image.pixel(x, y)) > 0);
        QCOMPARE(y, 1); // the topmost part of the drawing
    }
};

QTEST_MAIN(ProgramFolderTest)
#include "test_program_folder.moc"

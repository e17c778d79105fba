// What a run writes, in words: the compression of each method list position (agreeing with the
// converter's own names for the numbers sent), and the totals of the reduced files.

#include "engine/run/MethodCatalog.h"
#include "engine/run/MethodTable.h"
#include "engine/run/RunSummary.h"
#include "engine/run/WrittenText.h"

#include <QTest>

namespace {

// Builds a row with only a state and sizes. Failed and stopped rows use -1 as the after size.
ResultRow row(RowState state, qint64 before, qint64 after)
{
    ResultRow result;
    result.state = state;
    result.bytesBefore = before;
    result.bytesAfter = after;
    return result;
}

} // namespace

class TestRunTexts : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a method list position with the name its converter number picks in
    // MethodCatalog::names() and with the text writtenAsText gives. Positions -1 and 8 lie outside
    // 0 to 7, and both fall back to "none" and uncompressed.
    void everyPositionNamesWhatTheConverterGets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("converterName");
        QTest::addColumn<QString>("writtenAs");
        QTest::newRow("CCITT G3") << 0 << "packbits"
                                  << "Written as PackBits (RLE)";
        QTest::newRow("LZW+Prediction") << 1 << "lzw"
                                        << "Written as LZW, no predictor";
        QTest::newRow("Rle") << 2 << "lzw-pred"
                             << "Written as LZW with predictor";
        QTest::newRow("LZW") << 3 << "deflate"
                             << "Written as ZLIB (Deflate)";
        QTest::newRow("ZLIB") << 4 << "g3"
                              << "Written as CCITT G3, 1-D";
        QTest::newRow("CCITT G3-2D") << 5 << "g3-2d"
                                     << "Written as CCITT G3, 2-D";
        QTest::newRow("CCITT G4") << 6 << "g4"
                                  << "Written as CCITT G4";
        QTest::newRow("JPEG") << 7 << "jpeg"
                              << "Written as JPEG, lossy";
        QTest::newRow("nothing chosen") << -1 << "none"
                                        << "Written as uncompressed";
        QTest::newRow("past the list") << 8 << "none"
                                       << "Written as uncompressed";
    }
    void everyPositionNamesWhatTheConverterGets()
    {
        QFETCH(int, position);
        QFETCH(QString, converterName);
        QFETCH(QString, writtenAs);
        // The position is turned into a converter number first and the catalog is indexed by that
        // number. MethodTable and MethodCatalog must therefore agree on the numbering for each
        // position.
        QCOMPARE(MethodCatalog::names().at(MethodTable::numberForPosition(position)), converterName);
        QCOMPARE(writtenAsText(position), writtenAs);
        const MethodTable::WrittenCompression written = MethodTable::writtenForPosition(position);
        // writesLine is built from writtenForPosition's two fields, joined by an em dash. If
        // either function changes its words, this check catches the mismatch.
        QCOMPARE(writesLine(position), "Writes: " + written.compression + " \u2014 " + written.images);
    }

    // Positions 0 to 3 and the fallback -1 work on any image, positions 4 to 6 on black-and-white
    // images only, and position 7 only on 8-bit RGB or CMYK without alpha.
    void imagesEachMethodAppliesTo()
    {
        for (int position : { 0, 1, 2, 3, -1 })
            QCOMPARE(MethodTable::writtenForPosition(position).images, QString("any image"));
        for (int position : { 4, 5, 6 })
            QCOMPARE(
                MethodTable::writtenForPosition(position).images, QString("black-and-white images only"));
        QCOMPARE(MethodTable::writtenForPosition(7).images, QString("8-bit RGB or CMYK without alpha"));
    }

    // Only Reduced rows count, and with none the text is empty. For "one", 2048 to 512 saves
    // 1536/2048 = 75 %, and 2048 bytes prints as 2.0 kB, so a kB here is 1024 bytes. For "failures
    // left out", 2 × 1048576 before is 2.0 MB, 262144 + 524288 = 786432 after is 768.0 kB, and
    // 62.5 % saved rounds to 63 %. For "grew", 1000 to 1100 is 10 % larger.
    void totalsCountReducedFilesOnly_data()
    {
        QTest::addColumn<QList<ResultRow>>("rows");
        QTest::addColumn<QString>("totals");
        QTest::newRow("none") << QList<ResultRow> {} << QString();
        QTest::newRow("nothing reduced") << QList<ResultRow> { row(RowState::Failed, 1000, -1) } << QString();
        QTest::newRow("one") << QList<ResultRow> { row(RowState::Reduced, 2048, 512) }
                             << "2.0 kB before, 512 bytes after: 75 % saved";
        QTest::newRow("failures left out")
            << QList<ResultRow> { row(RowState::Reduced, 1048576, 262144), row(RowState::Failed, 999999, -1),
                   row(RowState::Stopped, 5000, -1), row(RowState::Reduced, 1048576, 524288) }
            << "2.0 MB before, 768.0 kB after: 63 % saved";
        QTest::newRow("grew") << QList<ResultRow> { row(RowState::Reduced, 1000, 1100) }
                              << "1000 bytes before, 1.1 kB after: 10 % larger";
    }
    void totalsCountReducedFilesOnly()
    {
        QFETCH(QList<ResultRow>, rows);
        QFETCH(QString, totals);
        // The C locale fixes the decimal point as '.', so the expected strings do not depend on
        // the machine's locale.
        QCOMPARE(runTotalsText(rows, QLocale::c()), totals);
    }
};

QTEST_GUILESS_MAIN(TestRunTexts)
#include "test_runtexts.moc"

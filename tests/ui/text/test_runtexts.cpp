// What a run writes, in words: the compression of each method list position (agreeing with the
// converter's own names for the numbers sent), and the totals of the reduced files.

#include "engine/place/PercentText.h"
#include "engine/run/MethodCatalog.h"
#include "engine/run/MethodTable.h"
#include "ui/text/RowTexts.h"
#include "ui/text/RunSummary.h"
#include "ui/text/WrittenText.h"

#include <QTest>

namespace {

// Builds a row with only its state and two sizes set. The failure reason keeps its default, so
// tests that need a reason fill the row by hand instead.
ResultRow row(RowState state, qint64 before, qint64 after)
{
    ResultRow result;
    result.state = state;
    result.bytesBefore = before;
    result.bytesAfter = after;
    return result;
}

} // namespace

// Each slot has a _data slot whose rows QTest feeds to it one at a time. The texts compared are
// the exact strings the run window shows.
class TestRunTexts : public QObject {
    Q_OBJECT
private slots:
    // Positions 0 to 7 are places in the method list. The converter name is found through the
    // number the table gives for a position, so list order and converter numbering can differ:
    // position 0 gives packbits and 4 gives g3. Both -1 (nothing chosen) and 8 (one past the last
    // position) must fall back to the converter's "none" and the uncompressed text.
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
        // Three views of one position must agree: the catalog name at the converter number, the
        // short text, and the Writes line. The Writes line joins the table's compression and image
        // texts with an em dash (U+2014).
        QCOMPARE(MethodCatalog::names().at(MethodTable::numberForPosition(position)), converterName);
        QCOMPARE(writtenAsText(position), writtenAs);
        const MethodTable::WrittenCompression written = MethodTable::writtenForPosition(position);
        QCOMPARE(writesLine(position), "Writes: " + written.compression + " \u2014 " + written.images);
    }

    void imagesEachMethodAppliesTo()
    {
        // Positions 0 to 3 and the empty choice -1 take any image. Positions 4 to 6 (the CCITT
        // methods above) need black-and-white input, and 7 (JPEG) has its own colour limit.
        for (int position : { 0, 1, 2, 3, -1 })
            QCOMPARE(MethodTable::writtenForPosition(position).images, QString("any image"));
        for (int position : { 4, 5, 6 })
            QCOMPARE(
                MethodTable::writtenForPosition(position).images, QString("black-and-white images only"));
        QCOMPARE(MethodTable::writtenForPosition(7).images, QString("8-bit RGB or CMYK without alpha"));
    }

    // An empty list gives an empty summary. The total counts every row, Failed and Skipped
    // included, but only Reduced rows add to the first number. A total of one switches to "file
    // was", and a NotStarted row among them adds the stop prefix.
    void summaryCountsReducedRowsAndTellsAStop_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << QList<int> {} << QString();
        QTest::newRow("one reduced") << QList<int> { int(RowState::Reduced) } << "1 of 1 file was reduced.";
        QTest::newRow("failed and skipped") << QList<int> { int(RowState::Reduced), int(RowState::Failed),
            int(RowState::Skipped) } << "1 of 3 files were reduced.";
        QTest::newRow("not started") << QList<int> { int(RowState::Reduced), int(RowState::NotStarted) }
                                     << "The run was stopped: 1 of 2 files were reduced.";
    }
    void summaryCountsReducedRowsAndTellsAStop()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, summary);
        QList<ResultRow> rows;
        for (const int state : states) {
            // Every row shrinks from 10 to 5 bytes, so each Reduced row here counts as reduced; a
            // row that grew would be counted apart (see summaryNamesTheFilesThatGrew).
            rows.append(row(RowState(state), 10, 5));
        }
        QCOMPARE(runSummaryText(rows), summary);
    }

    // Converting rows show nothing. Reduced rows show the signed change, here 10 to 5 bytes as −50
    // % with the Unicode minus U+2212. Failed and Skipped put their reason after a prefix, and
    // Failed falls back to a fixed text when the reason is empty. For Stopped the given reason
    // does not appear; the state alone chooses the text.
    void resultTextSaysWhatBecameOfTheFile_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("text");
        QTest::newRow("converting") << int(RowState::Converting) << QString() << QString();
        QTest::newRow("reduced") << int(RowState::Reduced) << QString() << QStringLiteral("\u221250 %");
        QTest::newRow("failed") << int(RowState::Failed) << "CCITT G4 needs a black-and-white image"
                                << "failed: CCITT G4 needs a black-and-white image";
        QTest::newRow("failed, no reason")
            << int(RowState::Failed) << QString() << "failed: the converter wrote no file";
        QTest::newRow("stopped") << int(RowState::Stopped) << "Stopped before this file was done."
                                 << "stopped before it was done";
        QTest::newRow("not started") << int(RowState::NotStarted) << QString()
                                     << "not started: the run was stopped";
        QTest::newRow("skipped") << int(RowState::Skipped) << "the same file as /in/a.tif"
                                 << "skipped: the same file as /in/a.tif";
    }
    void resultTextSaysWhatBecameOfTheFile()
    {
        QFETCH(int, state);
        QFETCH(QString, reason);
        QFETCH(QString, text);
        // Filled field by field because the helper sets no failure reason.
        ResultRow row;
        row.state = RowState(state);
        row.failureReason = reason;
        row.bytesBefore = 10;
        row.bytesAfter = 5;
        QCOMPARE(resultText(row), text);
    }

    // Wherever a run is stopped, the summary says so and counts the reduced rows.
    void summaryOfAStoppedRun_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("summary");
        const int reduced = int(RowState::Reduced);
        const int stopped = int(RowState::Stopped);
        const int notStarted = int(RowState::NotStarted);
        // Stopped rows count in the total and never as reduced. The "last running" case has no
        // NotStarted row, so a Stopped row alone is enough for the stop prefix.
        QTest::newRow("first running") << QList<int> { stopped, notStarted, notStarted }
                                       << "The run was stopped: 0 of 3 files were reduced.";
        QTest::newRow("middle running") << QList<int> { reduced, stopped, notStarted }
                                        << "The run was stopped: 1 of 3 files were reduced.";
        QTest::newRow("last running")
            << QList<int> { reduced, reduced, stopped } << "The run was stopped: 2 of 3 files were reduced.";
        QTest::newRow("two running") << QList<int> { stopped, stopped, notStarted, notStarted }
                                     << "The run was stopped: 0 of 4 files were reduced.";
    }
    void summaryOfAStoppedRun()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, summary);
        QList<ResultRow> rows;
        for (const int state : states)
            rows.append(row(RowState(state), 5, 2));
        QCOMPARE(runSummaryText(rows), summary);
    }

    // Only Reduced rows show the new size in the after column. The other finished states show a
    // word there, and Converting shows nothing. The before column shows the size whatever the
    // state.
    void sizeColumnsSayWhatBecameOfTheFile_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("after");
        QTest::newRow("converting") << int(RowState::Converting) << QString();
        QTest::newRow("reduced") << int(RowState::Reduced) << "2 Bytes";
        QTest::newRow("failed") << int(RowState::Failed) << "Fail to reduce";
        QTest::newRow("stopped") << int(RowState::Stopped) << "Stopped";
        QTest::newRow("not started") << int(RowState::NotStarted) << "Not started";
        QTest::newRow("skipped") << int(RowState::Skipped) << "Skipped";
    }
    void sizeColumnsSayWhatBecameOfTheFile()
    {
        QFETCH(int, state);
        QFETCH(QString, after);
        // 1536 bytes is exactly 1.5 KB and rounds up to "2 KB". 2 bytes is the smallest size
        // fileSizeText writes out, since 0 and 1 give empty text.
        const ResultRow shown = row(RowState(state), 1536, 2);
        QCOMPARE(sizeBeforeText(shown, QLocale::c()), QStringLiteral("2 KB"));
        QCOMPARE(sizeAfterText(shown, QLocale::c()), after);
    }

    // Totals take only Reduced rows that ended smaller, and the text is empty when there are none.
    // Sizes divide by 1024 and show one decimal with a lowercase kB; below 1024 they stay in
    // bytes.
    void totalsCountReducedFilesOnly_data()
    {
        QTest::addColumn<QList<ResultRow>>("rows");
        QTest::addColumn<QString>("totals");
        QTest::newRow("none") << QList<ResultRow> {} << QString();
        QTest::newRow("nothing reduced") << QList<ResultRow> { row(RowState::Failed, 1000, -1) } << QString();
        // Worked: 2048 bytes is 2.0 kB, and (2048 − 512) / 2048 = 75 % saved.
        QTest::newRow("one") << QList<ResultRow> { row(RowState::Reduced, 2048, 512) }
                             << "2.0 kB before, 512 bytes after: 75 % saved";
        // Before sums the two Reduced rows, 1048576 + 1048576 = 2.0 MB. After sums 262144 + 524288
        // = 786432 = 768.0 kB. The saving 1 − 786432 / 2097152 = 62.5 % shows as 63 %, the half
        // rounding up. The Failed and Stopped sizes stay out.
        QTest::newRow("failures left out")
            << QList<ResultRow> { row(RowState::Reduced, 1048576, 262144), row(RowState::Failed, 999999, -1),
                   row(RowState::Stopped, 5000, -1), row(RowState::Reduced, 1048576, 524288) }
            << "2.0 MB before, 768.0 kB after: 63 % saved";
        // A file that grew is left out of both sums, and with nothing else left the text is empty.
        QTest::newRow("grew") << QList<ResultRow> { row(RowState::Reduced, 1000, 1100) } << QString();
        QTest::newRow("grown files left out")
            << QList<ResultRow> { row(RowState::Reduced, 2048, 512), row(RowState::Reduced, 1000, 5000) }
            << "2.0 kB before, 512 bytes after: 75 % saved";
        // Equal sizes are not a saving, so the 1000-byte row is left out and the totals are those
        // of the first row alone.
        QTest::newRow("same size left out")
            << QList<ResultRow> { row(RowState::Reduced, 2048, 1024), row(RowState::Reduced, 1000, 1000) }
            << "2.0 kB before, 1.0 kB after: 50 % saved";
        // One byte of a million is 0.0001 %, shown as <1 % rather than 0 %. 1000000 / 1024 =
        // 976.5625 prints as 976.6 kB on both sides.
        QTest::newRow("saving below one percent")
            << QList<ResultRow> { row(RowState::Reduced, 1000000, 999999) }
            << "976.6 kB before, 976.6 kB after: <1 % saved";
    }
    void totalsCountReducedFilesOnly()
    {
        QFETCH(QList<ResultRow>, rows);
        QFETCH(QString, totals);
        // The C locale fixes the decimal point and grouping, so the expected texts do not depend
        // on the machine's locale.
        QCOMPARE(runTotalsText(rows, QLocale::c()), totals);
    }

    // A file counts as reduced only when its result is smaller; the results
    // that grew are counted after it as larger.
    void summaryNamesTheFilesThatGrew_data()
    {
        QTest::addColumn<QList<ResultRow>>("rows");
        QTest::addColumn<QString>("summary");
        // Six rows shrink from 1000 to 400 and one grows to 1300. The Failed and Skipped rows
        // count only in the total of nine.
        QList<ResultRow> mixed;
        for (int i = 0; i < 6; ++i)
            mixed.append(row(RowState::Reduced, 1000, 400));
        mixed << row(RowState::Reduced, 1000, 1300) << row(RowState::Failed, 1000, -1)
              << row(RowState::Skipped, 1000, -1);
        QTest::newRow("six of nine, one grew")
            << mixed << "6 of 9 files were reduced; 1 is larger than its original.";
        // 10 to 5 is reduced; 10 to 11 and 10 to 20 are the two larger files, which take the
        // plural wording.
        QTest::newRow("two grew") << QList<ResultRow> { row(RowState::Reduced, 10, 5),
            row(RowState::Reduced, 10, 11), row(RowState::Reduced, 10, 20) }
                                  << "1 of 3 files were reduced; 2 are larger than their originals.";
        QTest::newRow("the only file grew") << QList<ResultRow> { row(RowState::Reduced, 10, 11) }
                                            << "0 of 1 file was reduced; 1 is larger than its original.";
        // A row of equal size counts in the total but is neither reduced nor larger, so no larger
        // clause is added.
        QTest::newRow("same size is neither") << QList<ResultRow> { row(RowState::Reduced, 10, 10),
            row(RowState::Reduced, 10, 9) } << "1 of 2 files were reduced.";
        // A Stopped row brings the stop prefix, and the grown row still gets its clause after the
        // count.
        QTest::newRow("stopped, one grew")
            << QList<ResultRow> { row(RowState::Reduced, 10, 12), row(RowState::Stopped, 10, -1) }
            << "The run was stopped: 0 of 2 files were reduced; 1 is larger "
               "than its original.";
    }
    void summaryNamesTheFilesThatGrew()
    {
        QFETCH(QList<ResultRow>, rows);
        QFETCH(QString, summary);
        QCOMPARE(runSummaryText(rows), summary);
    }

    // A percentage never reads "+0 %" or "−0 %" for a file whose size changed.
    void percentOfChange_data()
    {
        // The percent is signed: U+2212 when smaller, + when larger, no sign when equal. Any
        // change under 1 % reads <1 % with its sign, and exactly 0.5 % rounds up to 1 %. The share
        // is the same figure without a sign. A before size of 0 or an after size of -1 gives empty
        // text for both.
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("share");
        QTest::newRow("smaller") << qint64(1000) << qint64(250) << "\u221275 %"
                                 << "75";
        QTest::newRow("larger") << qint64(1000) << qint64(1200) << "+20 %"
                                << "20";
        QTest::newRow("a little smaller") << qint64(1000) << qint64(999) << "\u2212<1 %"
                                          << "<1";
        QTest::newRow("a little larger") << qint64(1000) << qint64(1001) << "+<1 %"
                                         << "<1";
        QTest::newRow("half a percent rounds up") << qint64(1000) << qint64(995) << "\u22121 %"
                                                  << "1";
        // A change of one byte in three billion, past the 32-bit range, must still read <1 % and
        // not 0 %.
        QTest::newRow("a byte of a large file") << qint64(3000000000) << qint64(3000000001) << "+<1 %"
                                                << "<1";
        QTest::newRow("equal") << qint64(1000) << qint64(1000) << "0 %"
                               << "0";
        QTest::newRow("nothing before") << qint64(0) << qint64(5) << QString() << QString();
        QTest::newRow("nothing after") << qint64(10) << qint64(-1) << QString() << QString();
    }
    void percentOfChange()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(QString, percent);
        QFETCH(QString, share);
        QCOMPARE(changePercentText(before, after), percent);
        QCOMPARE(changeShareText(before, after), share);
    }

    // For a Reduced row the tool tip and the result text are the same. When smaller it is the
    // signed percent, and when larger the percent sits in parentheses after a "larger than"
    // wording. When equal it is a plain sentence. Worked: 1000 to 140 is 86 % smaller, and 1000 to
    // 1180 is 18 % larger.
    void rowToolTipShowsTheChange_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("tip");
        QTest::newRow("smaller") << qint64(1000) << qint64(140) << "\u221286 %";
        QTest::newRow("larger") << qint64(1000) << qint64(1180) << "larger than the original (+18 %)";
        QTest::newRow("a little smaller") << qint64(100000) << qint64(99999) << "\u2212<1 %";
        QTest::newRow("a little larger")
            << qint64(100000) << qint64(100001) << "larger than the original (+<1 %)";
        QTest::newRow("same size") << qint64(1000) << qint64(1000) << "the same size as the original";
    }
    void rowToolTipShowsTheChange()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(QString, tip);
        const ResultRow shown = row(RowState::Reduced, before, after);
        QCOMPARE(resultToolTip(shown), tip);
        QCOMPARE(resultText(shown), tip);
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestRunTexts)
#include "test_runtexts.moc"

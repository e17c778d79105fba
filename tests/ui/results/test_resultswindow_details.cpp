// The results window names the compression the run wrote and the totals of its reduced files.

#include "engine/run/RunRows.h"
#include "tests/support/TestServices.h"
#include "ui/results/ResultsWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// A Reduced row carrying only what the totals need: its sizes, and one input path shared by every
// row.
ResultRow reducedRow(qint64 before, qint64 after)
{
    ResultRow row;
    row.inputPath = QStringLiteral("/in/a.tif");
    row.state = RowState::Reduced;
    row.bytesBefore = before;
    row.bytesAfter = after;
    return row;
}

} // namespace

class TestResultsWindowDetails : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The C locale keeps the expected "4.0 kB" and "75 %" free of the machine's number format.
        QLocale::setDefault(QLocale::c());
    }

    void detailsNameTheCompressionAndTheTotals_data()
    {
        // position goes to setMethodPosition and firstLine is the details' expected first line for
        // it; only these two values are used, each row's tag being just its label.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("LZW+Prediction") << 1 << "Written as LZW, no predictor";
        QTest::newRow("ZLIB") << 4 << "Written as CCITT G3, 1-D";
        QTest::newRow("JPEG") << 7 << "Written as JPEG, lossy";
    }
    void detailsNameTheCompressionAndTheTotals()
    {
        QFETCH(int, position);
        QFETCH(QString, firstLine);
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        QLabel* details = form.widgets().runDetails;
        QCOMPARE(details->objectName(), QString("runDetailsLabel"));
        QCOMPARE(details->text(), QString()); // no run yet

        // Set before beginResults; the first line appears once a run begins.
        form.setMethodPosition(position);
        auto rows = std::make_shared<RunRows>();
        form.beginResults(rows, nullptr);
        QCOMPARE(details->text(), firstLine); // nothing reduced yet: no totals
        rows->append(reducedRow(4096, 1024));
        // One row: 4096 bytes is 4.0 kB, 1024 is 1.0 kB, and (4096 − 1024) / 4096 = 75 % saved.
        QCOMPARE(details->text(), firstLine + "\n4.0 kB before, 1.0 kB after: 75 % saved");
        rows->append(reducedRow(4096, 3072));
        // Totals add up over the rows: 8192 before and 4096 after give 4096 / 8192 = 50 % saved.
        QCOMPARE(details->text(), firstLine + "\n8.0 kB before, 4.0 kB after: 50 % saved");
        form.clearResults();
        // clearResults empties the details as well as the list.
        QCOMPARE(details->text(), QString());
    }

    void detailsSitBesideTheNamingOptions()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        const ResultsWindowWidgets& w = form.widgets();
        // The label lies inside the naming frame and overlaps neither naming option.
        QCOMPARE(w.runDetails->parentWidget(), w.namingFrame);
        QVERIFY(w.namingFrame->rect().contains(w.runDetails->geometry()));
        for (QWidget* option :
            { static_cast<QWidget*>(w.reducedNameOption), static_cast<QWidget*>(w.sameNameOption) })
            QVERIFY(!option->geometry().intersects(w.runDetails->geometry()));
    }
};

QTEST_MAIN(TestResultsWindowDetails)
#include "test_resultswindow_details.moc"

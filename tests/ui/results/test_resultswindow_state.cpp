// The results window's additions: it grows with the size columns always in
// sight, its size is kept, and closing with results nobody saved asks first.
#include "engine/run/ResultRow.h"
#include "engine/run/RunFolder.h"
#include "engine/run/RunRows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "ui/results/ResultsWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using Kind = ScriptedDialogs::Kind;

namespace {

// A new run's row list shown in `form`; the test adds the rows as a run would.
std::shared_ptr<RunRows> showNewRun(ResultsWindow& form, std::shared_ptr<RunFolder> folder)
{
    // The window gets the same shared row list the test keeps, so rows appended afterwards reach
    // the window the way a running run's rows would.
    auto rows = std::make_shared<RunRows>();
    form.beginResults(rows, std::move(folder));
    return rows;
}

// Builds a finished row: a reduced row goes from 10 bytes to 7, while a failed row keeps -1 as its
// size after and RowState::Failed.
ResultRow row(const QString& input, const QString& reduced, bool wasReduced)
{
    ResultRow result;
    result.inputPath = input;
    result.reducedPath = reduced;
    result.state = wasReduced ? RowState::Reduced : RowState::Failed;
    result.inputIdentity = FileIdentity::of(input); // as a run records it when the converter starts
    result.bytesBefore = 10;
    result.bytesAfter = wasReduced ? 7 : -1;
    return result;
}

// The QFile closes when it leaves scope, so the bytes are on disk before the caller goes on; on a
// failed open, QVERIFY returns from this function and the test fails.
void writeFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("reduced");
}

// Sums the four column widths; the tests compare the sum with the viewport width to prove that no
// column is pushed out of sight.
int columnsWidth(QTreeWidget* list)
{
    return list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3);
}

} // namespace

class TestResultsWindowState : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test-only locations, so nothing here reads or writes the
    // user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void grownWindowGrowsTheListAndKeepsTheSizesInSight()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        const ResultsWindowWidgets& w = form.widgets();
        // The starting size is also the minimum, so the window can only grow from its laid-out
        // size.
        QCOMPARE(form.size(), QSize(536, 457));
        QCOMPARE(form.minimumSize(), QSize(536, 457));
        QCOMPARE(w.resultList->geometry(), QRect(8, 8, 520, 192));
        QCOMPARE(w.resultList->columnWidth(0), 227);
        // No run folder is passed, so the row's files stay where the test put them.
        auto rows = showNewRun(form, nullptr);
        // A folder name of 200 characters makes the input path far wider than the name column,
        // which exercises the eliding and the column limits below.
        rows->append(row("/scans/" + QString(200, 'x') + "/CMYK Proof.tif", "/run/p1.tif", true));
        form.show();
        // Geometries are only laid out for real once the window has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Measured before the resize, so the browse button's distance from the right edge of its
        // frame can be compared afterwards.
        const int buttonGap = w.outputFolderFrame->width() - w.browseButton->geometry().right();
        form.resize(900, 700);
        // Lets the resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        // Both kinds of growth go to the list: width 520 + (900 - 536) = 884, and height 192 +
        // (700 - 457) = 435.
        QCOMPARE(w.resultList->geometry(), QRect(8, 8, 884, 435));
        // The list's last pixel row is 8 + 435 - 1 = 442, and the summary starts two rows further
        // down, at 444.
        QCOMPARE(w.runSummary->geometry(), QRect(8, 444, 884, 17)); // follows the list's bottom
        // All 364 extra pixels of width go to the name column, while the other columns keep their
        // widths, as column 1 shows.
        QCOMPARE(w.resultList->columnWidth(0), 227 + 364);
        QCOMPARE(w.resultList->columnWidth(1), 87);
        QVERIFY(columnsWidth(w.resultList) <= w.resultList->viewport()->width());
        // QRect::bottom() and right() give the last pixel inside, so 692 and 891 keep the button
        // pinned near the bottom-right corner of the 900 by 700 window.
        QCOMPARE(w.saveResultsButton->geometry().bottom(), 700 - 8);
        QCOMPARE(w.saveResultsButton->geometry().right(), 900 - 9);
        // The folder text field takes the added width too, growing by more than 300 of the 364 new
        // pixels.
        QVERIFY(w.outputFolderText->width() > 378 + 300);
        QCOMPARE(w.outputFolderFrame->width() - w.browseButton->geometry().right(), buttonGap);
        // Every main control must still lie wholly inside the window; the object name reports
        // which one did not.
        for (QWidget* control : std::initializer_list<QWidget*> {
                 w.resultList, w.namingFrame, w.destinationFrame, w.saveResultsButton, w.backButton })
            QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Long paths lose their middle, so the start of the folder and the file name both stay
        // visible.
        QCOMPARE(w.resultList->textElideMode(), Qt::ElideMiddle);

        // However wide the user drags the name column, the sizes stay in sight.
        w.resultList->header()->resizeSection(0, 1500);
        QCoreApplication::processEvents();
        // Dragging column 0 to 1500 pixels is held back, so the four columns still fit inside the
        // viewport.
        QVERIFY(columnsWidth(w.resultList) <= w.resultList->viewport()->width());
        // A scroll range of zero means there is nothing to scroll sideways to.
        QCOMPARE(w.resultList->horizontalScrollBar()->maximum(), 0);
        // Shrinking back to the starting size must squeeze the columns again, while the name
        // column keeps at least 200 pixels.
        form.resize(536, 457);
        QCoreApplication::processEvents();
        QVERIFY(columnsWidth(w.resultList) <= w.resultList->viewport()->width());
        QVERIFY(w.resultList->columnWidth(0) >= 200);
    }

    void windowSizeIsKept()
    {
        TestServices t;
        auto services = t.services();
        {
            // The window lives only inside this block, so both its hide and its destruction come
            // before the stored setting is read.
            ResultsWindow form(services);
            form.show();
            form.resize(700, 600);
            form.hide();
        }
        // The size is stored as width-x-height text under the ResultsWindowSize key.
        QCOMPARE(t.settings.values().value("ResultsWindowSize"), QString("700x600"));
        // A new window built on the same services reads the stored size back instead of using 536
        // by 457.
        ResultsWindow again(services);
        QCOMPARE(again.size(), QSize(700, 600));
    }

    void closingWithUnsavedResultsAsksFirst()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        // The question shown further down must carry this title.
        form.setMessageTitle("Velmora");
        int ended = 0;
        // Counts calls to the end-program handler: it must stay 0 while the close is refused and
        // reach 1 once the close is accepted.
        form.setEndProgramHandler([&] { ++ended; });
        // The reduced file is placed inside the run folder, so accepting the close removes it
        // together with that folder.
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + "/pelorn12345678.tif";
        writeFile(reduced);
        auto rows = showNewRun(form, folder);
        rows->append(row(temp.filePath("scan.tif"), reduced, true));
        form.show();

        // Queues a No as the answer to the next yes/no question.
        t.dialogs.yesNoAnswers.enqueue(false);
        // No keeps the window open: close() returns false, nothing ends, and the reduced file is
        // still there.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(ended, 0);
        QVERIFY(QFileInfo::exists(reduced));
        const QList<ScriptedDialogs::Shown> questions = t.dialogs.shownOf(Kind::Question);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].text.startsWith("The reduced files have not been saved."));
        QVERIFY(questions[0].defaultNo); // dropping the results: Enter answers No
        QCOMPARE(questions[0].title, QString("Velmora"));

        // A Yes accepts dropping the results, so the window closes and the end-program handler
        // runs once.
        t.dialogs.yesNoAnswers.enqueue(true);
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        QTRY_VERIFY(!QFileInfo::exists(reduced)); // deleted on Qt's thread pool
    }

    void enterPressesTheFocusedButton()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const ResultsWindowWidgets& w = form.widgets();
        // Each of the three buttons has autoDefault set, so pressing Return clicks whichever one
        // has focus.
        for (QPushButton* button : { w.backButton, w.saveResultsButton, w.browseButton })
            QVERIFY2(button->autoDefault(), qPrintable(button->objectName()));
        w.browseButton->setFocus();
        // Return on the focused browse button opens the folder picker exactly once.
        QTest::keyClick(w.browseButton, Qt::Key_Return);
        QCOMPARE(t.dialogs.shownOf(Kind::PickFolder).size(), 1);
    }

    void closingAfterASaveOrWithNothingReducedDoesNotAsk()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        // An empty end-program handler lets the window close without any further effect.
        form.setEndProgramHandler([] {});
        const QString reduced = temp.filePath("pelorn1.tif");
        writeFile(reduced);
        writeFile(temp.filePath("scan.tif"));
        auto rows = showNewRun(form, nullptr);
        ResultRow first = row(temp.filePath("scan.tif"), reduced, true);
        testfiles::writeFile(first.inputPath, "a larger original"); // the input as its converter read it
        // The identity is taken again after the rewrite, so it matches the input as it now is on
        // disk.
        first.inputIdentity = FileIdentity::of(first.inputPath);
        rows->append(first);
        // The save writes straight into the temporary folder.
        form.widgets().outputFolderText->setText(temp.path());
        QSignalSpy saved(&form, &ResultsWindow::saveEnded);
        form.saveResultsClicked();
        // Waits up to 30 seconds for the save to end with saveEnded.
        QVERIFY(saved.wait(30000));
        form.show();
        // After a save, closing needs no question and succeeds.
        QVERIFY(form.close());

        rows = showNewRun(form, nullptr); // the next run: nothing reduced
        // The new run has only a failed row, so there is nothing unsaved to lose.
        rows->append(row(temp.filePath("scan.tif"), temp.filePath("pelorn2.tif"), false));
        form.show();
        QVERIFY(form.close());
        QVERIFY(t.dialogs.shownOf(Kind::Question).isEmpty());

        rows = showNewRun(form, nullptr); // a new run's results count as unsaved again
        rows->append(row(temp.filePath("scan.tif"), reduced, true));
        form.show();
        // The close is refused after exactly one question, the first one in this test.
        QVERIFY(!form.close());
        QCOMPARE(t.dialogs.shownOf(Kind::Question).size(), 1);
    }
};

QTEST_MAIN(TestResultsWindowState)
#include "test_resultswindow_state.moc"

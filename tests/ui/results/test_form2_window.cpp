// The results window's additions: it grows with the size columns always in
// sight, its size is kept, and closing with results nobody saved asks first.
#include "engine/ResultRow.h"
#include "engine/RunFolder.h"
#include "tests/support/TestServices.h"
#include "ui/results/Form2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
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

// Builds a row whose original is always 10 bytes. A reduced row gets 7 bytes and the text "7
// Bytes", while an unreduced one gets -1 bytes and the fail-to-reduce text. So callers only pick
// the paths and the outcome.
ResultRow row(const QString& input, const QString& reduced, bool wasReduced)
{
    ResultRow result;
    result.inputPath = input;
    result.reducedPath = reduced;
    result.reduced = wasReduced;
    result.bytesBefore = 10;
    result.bytesAfter = wasReduced ? 7 : -1;
    result.sizeBefore = QStringLiteral("10 Bytes");
    result.sizeAfter = wasReduced ? QStringLiteral("7 Bytes") : QString::fromLatin1(kFailToReduce);
    return result;
}

// QVERIFY inside this void helper only leaves the helper on failure; the calling test records the
// failure but keeps running.
void writeFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("reduced");
}

// Adds up the widths of the name column and both size columns. Tests compare the sum with the
// viewport width to prove the size columns are not pushed out of sight.
int columnsWidth(QTreeWidget* list)
{
    return list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2);
}

} // namespace

class TestForm2Window : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths lookups at test locations instead of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void grownWindowGrowsTheListAndKeepsTheSizesInSight()
    {
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        const Form2Widgets& w = form.widgets();
        // The window starts at its design size, which is also its minimum, so it can grow but
        // never shrink below the layout.
        QCOMPARE(form.size(), QSize(536, 457));
        QCOMPARE(form.minimumSize(), QSize(536, 457));
        QCOMPARE(w.ListView1->geometry(), QRect(8, 8, 520, 209));
        QCOMPARE(w.ListView1->columnWidth(0), 333);
        form.beginResults(nullptr);
        // A path with 200 repeated characters is far wider than the name column, so only elision
        // can fit it.
        form.appendRow(row("/scans/" + QString(200, 'x') + "/CMYK Proof.tif", "/run/p1.tif", true));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Measured before resizing, so the check afterwards proves the browse button keeps its
        // distance from the frame's right edge.
        const int buttonGap = w.Frame1->width() - w.PushButton7->geometry().right();
        form.resize(900, 700);
        QCoreApplication::processEvents();
        // Growing from 536x457 to 900x700 adds 364 pixels of width and 243 of height. The list
        // takes all of both (520+364=884, 209+243=452). The name column takes all the added width
        // (333+364), while the size column stays 87 wide.
        QCOMPARE(w.ListView1->geometry(), QRect(8, 8, 884, 452));
        QCOMPARE(w.ListView1->columnWidth(0), 333 + 364);
        QCOMPARE(w.ListView1->columnWidth(1), 87);
        QVERIFY(columnsWidth(w.ListView1) <= w.ListView1->viewport()->width());
        // The save button stays pinned to the bottom-right corner: at 700 high its bottom() is
        // 692, and at 900 wide its right() is 891.
        QCOMPARE(w.PushButton6->geometry().bottom(), 700 - 8);
        QCOMPARE(w.PushButton6->geometry().right(), 900 - 9);
        QVERIFY(w.Text1->width() > 378 + 300);
        QCOMPARE(w.Frame1->width() - w.PushButton7->geometry().right(), buttonGap);
        // None of the controls that move or stretch may spill past the window's edges.
        for (QWidget* control :
            std::initializer_list<QWidget*> { w.ListView1, w.Frame3, w.Frame5, w.PushButton6, w.PushButton8 })
            QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        QCOMPARE(w.ListView1->textElideMode(), Qt::ElideMiddle);

        // However wide the user drags the name column, the sizes stay in sight.
        w.ListView1->header()->resizeSection(0, 1500);
        QCoreApplication::processEvents();
        QVERIFY(columnsWidth(w.ListView1) <= w.ListView1->viewport()->width());
        // A horizontal scroll maximum of 0 means the list clamped the 1500-pixel section rather
        // than letting it scroll.
        QCOMPARE(w.ListView1->horizontalScrollBar()->maximum(), 0);
        // Shrinking back to the design size must still keep the sizes in view while leaving the
        // name column at least 300 wide.
        form.resize(536, 457);
        QCoreApplication::processEvents();
        QVERIFY(columnsWidth(w.ListView1) <= w.ListView1->viewport()->width());
        QVERIFY(w.ListView1->columnWidth(0) >= 300);
    }

    // The inner scope destroys the form before the stored value is read. The size is kept as
    // "WIDTHxHEIGHT" by then, and a new form opens at that size.
    void windowSizeIsKept()
    {
        TestServices t;
        auto services = t.services();
        {
            Form2 form(services);
            form.show();
            form.resize(700, 600);
            form.hide();
        }
        QCOMPARE(t.settings.values().value("ResultsWindowSize"), QString("700x600"));
        Form2 again(services);
        QCOMPARE(again.size(), QSize(700, 600));
    }

    void closingWithUnsavedResultsAsksFirst()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        // The question shown on close must carry this title.
        form.setMessageTitle("Velmora");
        int ended = 0;
        // Counts how often the form asks the program to end, which happens only when a close goes
        // through.
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + "/pelorn12345678.tif";
        writeFile(reduced);
        form.beginResults(folder);
        form.appendRow(row(temp.filePath("scan.tif"), reduced, true));
        form.show();

        // Answering No refuses the close: the window stays up, the program is not ended, and the
        // reduced file in the run folder is kept.
        t.dialogs.yesNoAnswers.enqueue(false);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(ended, 0);
        QVERIFY(QFileInfo::exists(reduced));
        const QList<ScriptedDialogs::Shown> questions = t.dialogs.shownOf(Kind::Question);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].text.startsWith("The reduced files have not been saved."));
        QCOMPARE(questions[0].title, QString("Velmora"));

        // Answering Yes lets the close through; it ends the program once and deletes the unsaved
        // reduced file.
        t.dialogs.yesNoAnswers.enqueue(true);
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        QVERIFY(!QFileInfo::exists(reduced));
    }

    void closingAfterASaveOrWithNothingReducedDoesNotAsk()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        form.setEndProgramHandler([] {});
        const QString reduced = temp.filePath("pelorn1.tif");
        writeFile(reduced);
        // There is no run folder here; the reduced file sits in the temporary folder, and Text1
        // points the save at that same folder.
        form.beginResults(nullptr);
        form.appendRow(row(temp.filePath("scan.tif"), reduced, true));
        form.widgets().Text1->setText(temp.path());
        QSignalSpy saved(&form, &Form2::saveEnded);
        form.PushButton6_Click();
        // The save finishes asynchronously, so the close is tried only after saveEnded arrives,
        // waiting up to 30 seconds.
        QVERIFY(saved.wait(30000));
        form.show();
        QVERIFY(form.close());

        form.beginResults(nullptr); // the next run: nothing reduced
        form.appendRow(row(temp.filePath("scan.tif"), temp.filePath("pelorn2.tif"), false));
        form.show();
        QVERIFY(form.close());
        // Neither the saved run nor the run with nothing reduced asked a question.
        QVERIFY(t.dialogs.shownOf(Kind::Question).isEmpty());

        form.beginResults(nullptr); // a new run's results count as unsaved again
        form.appendRow(row(temp.filePath("scan.tif"), reduced, true));
        form.show();
        // The close is refused, and the one question counted is this run's, since every earlier
        // close went through without asking.
        QVERIFY(!form.close());
        QCOMPARE(t.dialogs.shownOf(Kind::Question).size(), 1);
    }
};

QTEST_MAIN(TestForm2Window)
#include "test_form2_window.moc"

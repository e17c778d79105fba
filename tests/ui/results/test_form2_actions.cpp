/*
 * Tests the results window with scripted services. Each test calls beginResults, passing either
 * nothing or a shared run folder that holds the reduced files, and then appends rows built by
 * reducedRow. Going back or closing deletes those files and the folder. Saving copies each reduced
 * file next to its input under the name with "-reduced" added, and it ends with the saveEnded
 * signal, so tests wait on it through waitForSave.
 */
#include "engine/ResultRow.h"
#include "engine/RunFolder.h"
#include "tests/support/TestServices.h"
#include "ui/look/PointerConvention.h"
#include "ui/results/Form2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// bytesBefore and bytesAfter drive the percentage tip and the mark for a file that grew. The two
// size texts are fixed words that no test compares.
ResultRow reducedRow(const QString& input, const QString& reduced, qint64 before, qint64 after)
{
    ResultRow row;
    row.inputPath = input;
    row.reducedPath = reduced;
    row.reduced = true;
    row.bytesBefore = before;
    row.bytesAfter = after;
    row.sizeBefore = QStringLiteral("before");
    row.sizeAfter = QStringLiteral("after");
    return row;
}

// When QVERIFY fails here, it only returns from this helper; the calling test then goes on and
// fails at its own later checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Waits up to 30 seconds for the next saveEnded and returns false if it times out.
bool waitForSave(Form2& form)
{
    QSignalSpy ended(&form, &Form2::saveEnded);
    return ended.wait(30000);
}

} // namespace

// The results window's rows and actions: tool tips, pointer, going back,
// closing and saving.
class TestForm2Actions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsCarryToolTips()
    {
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        form.beginResults(nullptr);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), QStringLiteral("/run/p1.tif"), 1000, 250));
        form.appendRow(reducedRow(QStringLiteral("/in/b.tif"), QStringLiteral("/run/p2.tif"), 1000, 1200));
        ResultRow failed;
        failed.inputPath = QStringLiteral("/in/c.tif");
        failed.reducedPath = QStringLiteral("/run/p3.tif");
        // A failed row shows the failure text in its size column and its reason as that cell's
        // tip. It keeps the plain colour, as checked below.
        failed.sizeAfter = QString::fromLatin1(kFailToReduce);
        failed.failureReason = QStringLiteral("not a TIFF file");
        form.appendRow(failed);
        QTreeWidget* list = form.widgets().ListView1;
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("/in/a.tif"));
        // The percentage is taken from the byte counts. 1000 to 250 gives minus 75, written with
        // the Unicode minus sign, and 1000 to 1200 gives plus 20, which goes into the first
        // column's tip.
        QCOMPARE(list->topLevelItem(0)->toolTip(2), QStringLiteral("\u221275 %"));
        QCOMPARE(list->topLevelItem(1)->toolTip(0), QStringLiteral("larger than the original (+20 %)"));
        // The row that grew is marked; the others are not.
        const QBrush plain = list->topLevelItem(0)->foreground(2);
        const QBrush grew = list->topLevelItem(1)->foreground(2);
        QVERIFY(grew != plain);
        QCOMPARE(list->topLevelItem(1)->foreground(0), grew);
        QCOMPARE(list->topLevelItem(2)->foreground(2), plain);
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("Fail to reduce"));
        QCOMPARE(list->topLevelItem(2)->toolTip(2), QStringLiteral("not a TIFF file"));
        // mColFiles keeps the reduced paths in row order, and it includes the path of the failed
        // row.
        QCOMPARE(form.mColFiles(),
            (QStringList { QStringLiteral("/run/p1.tif"), QStringLiteral("/run/p2.tif"),
                QStringLiteral("/run/p3.tif") }));
    }

    void handOverButtonsArrowElsewhereBusyKept()
    {
        QTemporaryDir program;
        // The custom pointer is loaded from a cursor file in the program folder. The file is
        // copied from the build folder named by the environment variable, so the test needs that
        // variable set.
        QVERIFY(QFile::copy(qEnvironmentVariable("VELMORA_BUILD_DIR") + QStringLiteral("/bin/HAND-M.CUR"),
            program.filePath(QStringLiteral("HAND-M.CUR"))));
        TestServices t;
        t.folders.program = program.path();
        auto services = t.services();
        Form2 form(services);
        form.show();
        // Enter events sent straight to each widget change the pointer. The buttons get the custom
        // pointer, while the list viewport and the text field get the default one. After
        // setBusy(true), the busy pointer wins even over a button.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form.widgets().PushButton6, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QVERIFY(form.cursor().shape() == Qt::BitmapCursor);
        QCoreApplication::sendEvent(form.widgets().ListView1->viewport(), &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        QCoreApplication::sendEvent(form.widgets().PushButton7, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QCoreApplication::sendEvent(form.widgets().Text1, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        form.pointer()->setBusy(true);
        QCoreApplication::sendEvent(form.widgets().PushButton8, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Busy);
    }

    void backDeletesTheReducedFilesAndShowsTheMainWindow()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        QWidget mainWindow;
        Form2 form(services);
        form.setMainWindow(&mainWindow);
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        form.beginResults(folder);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        // Back deletes the reduced file and the run folder, shows the main window, hides itself
        // and asks nothing. The list of reduced paths stays until the next run.
        QTest::mouseClick(form.widgets().PushButton8, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(reduced));
        QVERIFY(!QFileInfo::exists(folder->path()));
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.mColFiles(), QStringList { reduced }); // kept until the next run
        QVERIFY(t.dialogs.shown.isEmpty());
    }

    void closingDeletesTheReducedFilesAndEndsTheProgram()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        int ended = 0;
        // The handler counts the calls, so closing has to end the program exactly once.
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        form.beginResults(folder);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        QVERIFY(!QFileInfo::exists(reduced));
        QVERIFY(!QFileInfo::exists(folder->path()));
    }

    void savingEndsWithDoneOrRefusesAMissingFolder()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        form.setMessageTitle(QStringLiteral("Velmora"));
        const QString reduced = temp.filePath(QStringLiteral("pelorn1.tif"));
        writeFile(reduced, "reduced");
        form.beginResults(nullptr);
        form.appendRow(reducedRow(temp.filePath(QStringLiteral("scan.tif")), reduced, 10, 7));

        // The first save targets a folder that does not exist: it ends with a refusal message and
        // copies nothing. The second save targets an existing folder, writes scan-reduced.tif with
        // the reduced bytes and says Done.
        form.widgets().Text1->setText(temp.filePath(QStringLiteral("missing")));
        form.PushButton6_Click();
        QVERIFY(waitForSave(form));
        form.widgets().Text1->setText(temp.path());
        form.PushButton6_Click();
        QVERIFY(waitForSave(form));
        const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).text, QStringLiteral("Folder does not exist. Please select another folder."));
        QCOMPARE(messages.at(0).title, QStringLiteral("Velmora"));
        QCOMPARE(messages.at(1).text, QStringLiteral("Done."));
        QFile saved(temp.filePath(QStringLiteral("scan-reduced.tif")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("reduced"));
    }

    void whileSavingSaveAndBackWaitAndClosingStopsTheSave()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        QWidget mainWindow;
        Form2 form(services);
        form.setMainWindow(&mainWindow);
        int ended = 0;
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        form.beginResults(folder);
        for (int i = 1; i <= 3; ++i) {
            const QString reduced = folder->path() + QStringLiteral("/pelorn%1.tif").arg(i);
            writeFile(reduced, "reduced");
            form.appendRow(reducedRow(temp.filePath(QStringLiteral("scan%1.tif").arg(i)), reduced, 10, 7));
        }
        form.widgets().Text1->setText(temp.path());
        form.show();

        // Three rows are saved, so the save is still running when the next calls arrive. Both
        // buttons are disabled during that time, a second save does not start, and Back leaves the
        // main window hidden.
        form.PushButton6_Click();
        QVERIFY(form.isSaving());
        QVERIFY(!form.widgets().PushButton6->isEnabled());
        QVERIFY(!form.widgets().PushButton8->isEnabled());
        form.PushButton6_Click(); // a second save does not start
        form.PushButton8_Click(); // "< Back" waits for the save
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(waitForSave(form));
        QVERIFY(form.widgets().PushButton6->isEnabled() && form.widgets().PushButton8->isEnabled());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(QFileInfo::exists(temp.filePath(QStringLiteral("scan%1-reduced.tif").arg(i))));
        // The short wait lets any later message arrive, so a count of one shows that the second
        // click started no save of its own.
        QTest::qWait(50);
        auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1); // one save, one "Done."
        QCOMPARE(messages.first().text, QStringLiteral("Done."));

        // Closing while a save is under way: no further file is written, the
        // reduced files are deleted and the program ends.
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("second")));
        // A new save goes into an empty folder, and the window is closed at once. After 100 ms the
        // folder still holds no files, hidden ones included. No second Done has appeared, and the
        // run folder is gone.
        form.widgets().Text1->setText(temp.filePath(QStringLiteral("second")));
        form.PushButton6_Click();
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        QTest::qWait(100);
        QCOMPARE(QDir(temp.filePath(QStringLiteral("second"))).entryList(QDir::Files | QDir::Hidden),
            QStringList());
        QCOMPARE(t.dialogs.shownOf(ScriptedDialogs::Kind::Message).size(), 1);
        QVERIFY(!QFileInfo::exists(folder->path()));
    }
};

QTEST_MAIN(TestForm2Actions)
#include "test_form2_actions.moc"

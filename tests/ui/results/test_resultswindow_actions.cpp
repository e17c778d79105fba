/*
 * Drives a ResultsWindow, built on scripted test services, through its row list, pointer, back,
 * close and save actions. Each test gives the window a RunRows list through beginResults, appends
 * or replaces rows the way a run would, and checks the tree items, summary line and dialogs that
 * follow. Saves end asynchronously: a test starts one with saveResultsClicked and waits for
 * saveEnded, while the scripted dialogs hand out queued Yes/No answers and record every question
 * and message shown. Reduced files are written under temporary folders, so back and close can be
 * seen to delete them.
 */
#include "engine/run/ResultRow.h"
#include "engine/run/RunFolder.h"
#include "engine/run/RunRows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "ui/look/PointerConvention.h"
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
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// A new run's row list shown in `form`; the test adds the rows as a run would.
std::shared_ptr<RunRows> showNewRun(ResultsWindow& form, std::shared_ptr<RunFolder> folder)
{
    // The folder may be null when a test has no reduced files on disk for back or close to delete.
    auto rows = std::make_shared<RunRows>();
    form.beginResults(rows, std::move(folder));
    return rows;
}

using testfiles::writeFile;

// Builds a Reduced row with the given sizes; the list shows the change from before to after, so
// 1000 to 250 reads −75 %. The identity is taken now, so a test that needs it to match a real
// input must write that file first, as savableRow does.
ResultRow reducedRow(const QString& input, const QString& reduced, qint64 before, qint64 after)
{
    ResultRow row;
    row.inputPath = input;
    row.reducedPath = reduced;
    row.state = RowState::Reduced;
    row.bytesBefore = before;
    row.bytesAfter = after;
    row.inputIdentity = FileIdentity::of(input); // as a run records it when the converter starts
    return row;
}

// A reduced row whose input exists and is still the file its converter read,
// as a save needs it.
ResultRow savableRow(const QString& input, const QString& reduced)
{
    // The 14 bytes of "original bytes" match the bytesBefore of 14 passed below, and the file is
    // written before its identity is recorded. The reduced file is left for the caller to write.
    writeFile(input, "original bytes");
    return reducedRow(input, reduced, 14, 7);
}

bool waitForSave(ResultsWindow& form)
{
    // Used after a save has been started; it catches a saveEnded emitted once the spy exists and
    // returns false if none comes within 30 s.
    QSignalSpy ended(&form, &ResultsWindow::saveEnded);
    return ended.wait(30000);
}

} // namespace

// The results window's rows and actions: tool tips, pointer, going back,
// closing and saving.
class TestResultsWindowActions : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so the user's own settings and folders
    // stay out of the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsCarryToolTips()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        auto rows = showNewRun(form, nullptr);
        // 1000 to 250 bytes: (250 − 1000) / 1000 = −75 %, shown in column 2's tip with a Unicode
        // minus sign.
        rows->append(reducedRow(QStringLiteral("/in/a.tif"), QStringLiteral("/run/p1.tif"), 1000, 250));
        // 1000 to 1200 bytes grows by 20 %, which both the size tip and the name tip report.
        rows->append(reducedRow(QStringLiteral("/in/b.tif"), QStringLiteral("/run/p2.tif"), 1000, 1200));
        // The failed row's reason later becomes its column 2 tip in place of a percentage.
        ResultRow failed;
        failed.inputPath = QStringLiteral("/in/c.tif");
        failed.reducedPath = QStringLiteral("/run/p3.tif");
        failed.state = RowState::Failed;
        failed.failureReason = QStringLiteral("not a TIFF file");
        rows->append(failed);
        // Rows appended after beginResults are already in the tree, with no further call on the
        // window.
        QTreeWidget* list = form.widgets().resultList;
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("/in/a.tif"));
        QCOMPARE(list->topLevelItem(0)->toolTip(2), QStringLiteral("\u221275 %"));
        QCOMPARE(list->topLevelItem(1)->toolTip(1), QStringLiteral("larger than the original (+20 %)"));
        // The name's tip carries the whole path, which the list may elide.
        QCOMPARE(
            list->topLevelItem(1)->toolTip(0), QStringLiteral("/in/b.tif\nlarger than the original (+20 %)"));
        // The row that grew is marked; the others are not.
        const QBrush plain = list->topLevelItem(0)->foreground(2);
        const QBrush grew = list->topLevelItem(1)->foreground(2);
        QVERIFY(grew != plain);
        QCOMPARE(list->topLevelItem(1)->foreground(0), grew);
        QCOMPARE(list->topLevelItem(2)->foreground(2), plain);
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("Fail to reduce"));
        QCOMPARE(list->topLevelItem(2)->toolTip(2), QStringLiteral("not a TIFF file"));
        // form.rows() holds the rows in run order, the failed one included, with their reduced
        // paths.
        QCOMPARE(form.rows().size(), 3);
        QCOMPARE(form.rows()[0].reducedPath, QStringLiteral("/run/p1.tif"));
        QCOMPARE(form.rows()[1].reducedPath, QStringLiteral("/run/p2.tif"));
        QCOMPARE(form.rows()[2].reducedPath, QStringLiteral("/run/p3.tif"));
    }

    // Each row says in its own line what became of its file; the line below
    // the list counts the reduced files and tells a stop.
    void eachRowSaysWhatBecameOfItsFile_data()
    {
        // The state goes in as an int and is cast back to RowState in the test body.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("sizeAfter");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("summary");
        // Failed and skipped rows give only the count; stopped and not-started rows make the
        // summary also tell that the run was stopped.
        QTest::newRow("failed") << int(RowState::Failed) << "CCITT G4 needs a black-and-white image"
                                << "Fail to reduce"
                                << "failed: CCITT G4 needs a black-and-white image"
                                << "1 of 2 files were reduced.";
        QTest::newRow("stopped") << int(RowState::Stopped) << "Stopped before this file was done."
                                 << "Stopped"
                                 << "stopped before it was done"
                                 << "The run was stopped: 1 of 2 files were reduced.";
        // A not-started row has no reason of its own, yet its result line still says the run was
        // stopped.
        QTest::newRow("not started") << int(RowState::NotStarted) << QString() << "Not started"
                                     << "not started: the run was stopped"
                                     << "The run was stopped: 1 of 2 files were reduced.";
        QTest::newRow("skipped") << int(RowState::Skipped) << "the same file as /in/a.tif"
                                 << "Skipped"
                                 << "skipped: the same file as /in/a.tif"
                                 << "1 of 2 files were reduced.";
    }
    void eachRowSaysWhatBecameOfItsFile()
    {
        QFETCH(int, state);
        QFETCH(QString, reason);
        QFETCH(QString, sizeAfter);
        QFETCH(QString, result);
        QFETCH(QString, summary);
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        auto rows = showNewRun(form, nullptr);
        // This is the one reduced file, so every case counts 1 of 2.
        rows->append(reducedRow(QStringLiteral("/in/a.tif"), QStringLiteral("/run/p1.tif"), 1000, 250));
        ResultRow other;
        other.inputPath = QStringLiteral("/in/b.tif");
        other.state = RowState(state);
        other.failureReason = reason;
        rows->append(other);
        QTreeWidget* list = form.widgets().resultList;
        // Column 3 shows the reduced row's percentage; for the other row it holds the outcome
        // text.
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("\u221275 %"));
        QCOMPARE(list->topLevelItem(1)->text(2), sizeAfter);
        QCOMPARE(list->topLevelItem(1)->text(3), result);
        QCOMPARE(form.widgets().runSummary->text(), summary);
        // Clearing the run's rows also empties the summary line.
        rows->clear();
        QCOMPARE(form.widgets().runSummary->text(), QString());
    }

    void savingWhenNoFileWasReducedNamesEveryFile()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        auto rows = showNewRun(form, nullptr);
        QStringList inputs;
        // Each input exists on disk but has no reduced path, as a failed row has none.
        for (const char* name : { "grey1.tif", "grey2.tif" }) {
            inputs << temp.filePath(QLatin1String(name));
            writeFile(inputs.last(), "grey image");
            ResultRow failed;
            failed.inputPath = inputs.last();
            failed.state = RowState::Failed;
            failed.failureReason = QStringLiteral("CCITT G4 needs a black-and-white image");
            rows->append(failed);
        }
        form.widgets().outputFolderText->setText(temp.path());
        // The save still runs and reports; both failures are grouped under one reason with a count
        // of 2, then listed by path.
        form.saveResultsClicked();
        QVERIFY(waitForSave(form));
        const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text,
            QStringLiteral(
                "Saved 0 of 2 files.\n\nNot saved:\nnot reduced: the conversion failed (2 files):\n"
                "%1: CCITT G4 needs a black-and-white image\n%2: CCITT G4 needs a black-and-white image")
                .arg(inputs.at(0), inputs.at(1)));
        // Nothing was written: only the two inputs are in the folder.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files).size(), 2); // the inputs only
    }

    void largerCopiesAreAskedAboutBeforeSaving_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void largerCopiesAreAskedAboutBeforeSaving()
    {
        QFETCH(bool, yes);
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        auto rows = showNewRun(form, nullptr);
        const QString input = temp.filePath(QStringLiteral("in/packed.tif"));
        const QString reduced = temp.filePath(QStringLiteral("run/pelorn1.tif"));
        // A 4-byte input against a 5-byte reduced copy: (5 − 4) / 4 = +25 %, so the copy is not
        // smaller.
        writeFile(input, "1234");
        writeFile(reduced, "12345");
        ResultRow row = reducedRow(input, reduced, 4, 5);
        row.inputIdentity = FileIdentity::of(input);
        rows->append(row);
        QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("out"))));
        form.widgets().outputFolderText->setText(temp.filePath(QStringLiteral("out")));
        // The single queued answer goes to the one question asked about copies that are not
        // smaller.
        t.dialogs.yesNoAnswers.enqueue(yes);
        form.saveResultsClicked();
        QVERIFY(waitForSave(form));

        const auto questions = t.dialogs.shownOf(ScriptedDialogs::Kind::Question);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.first().text,
            QStringLiteral("1 reduced file is not smaller than its original:\n%1\n\nSave it too?")
                .arg(input));
        // The question is owned by the results window.
        QCOMPARE(questions.first().owner, &form);
        // The saved name is the input's base name with "-reduced" added, placed in the output
        // folder.
        const QString saved = temp.filePath(QStringLiteral("out/packed-reduced.tif"));
        QCOMPARE(QFileInfo::exists(saved), yes);
        const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        // With Yes the copy is saved and listed as larger; with No it is listed under not saved
        // with its +25 %.
        QCOMPARE(messages.first().text,
            yes ? QStringLiteral("Saved 1 of 1 files.\n\nSaved larger than the original:\n%1 (+25 %)")
                      .arg(input)
                : QStringLiteral(
                    "Saved 0 of 1 files.\n\nNot saved:\nkept because not smaller than the original "
                    "(1 file):\n%1: kept because larger than the original (+25 %)")
                      .arg(input));
    }

    void theListIsAViewOfTheRunsRows()
    {
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        auto rows = std::make_shared<RunRows>();
        ResultRow converting;
        converting.inputPath = QStringLiteral("/in/a.tif");
        converting.bytesBefore = 1000;
        rows->append(converting); // rows made before the window shows them
        form.beginResults(rows, nullptr);
        QTreeWidget* list = form.widgets().resultList;
        QCOMPARE(list->topLevelItemCount(), 1);
        // Column 2 stays empty while the row has no after size.
        QCOMPARE(list->topLevelItem(0)->text(2), QString());
        QCOMPARE(&form.rows(), &rows->all()); // no copy of its own

        // replace updates the tree's row 0, which now shows 250 bytes as "250 Bytes" and the −75 %
        // tip.
        rows->replace(0, reducedRow(QStringLiteral("/in/a.tif"), QStringLiteral("/run/p1.tif"), 1000, 250));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("250 Bytes"));
        QCOMPARE(list->topLevelItem(0)->toolTip(2), QStringLiteral("\u221275 %"));

        rows->clear(); // the run started again
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(form.rows().isEmpty());

        form.clearResults(); // no longer shown: the list follows it no more
        rows->append(converting);
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(form.rows().isEmpty());
    }

    void handOverButtonsArrowElsewhereBusyKept()
    {
        QTemporaryDir program;
        // The hand cursor file is copied from the build's bin folder into a temporary folder,
        // which is then set as the program folder for the services.
        QVERIFY(QFile::copy(qEnvironmentVariable("VELMORA_BUILD_DIR") + QStringLiteral("/bin/HAND-M.CUR"),
            program.filePath(QStringLiteral("HAND-M.CUR"))));
        TestServices t;
        t.folders.program = program.path();
        auto services = t.services();
        ResultsWindow form(services);
        // Enter events are sent straight to each child, and the window's pointer follows the
        // widget entered.
        form.show();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form.widgets().saveResultsButton, &enter);
        // Over a button the pointer is custom, which Qt shows as a bitmap cursor.
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QVERIFY(form.cursor().shape() == Qt::BitmapCursor);
        QCoreApplication::sendEvent(form.widgets().resultList->viewport(), &enter);
        // The list's viewport and the text field keep the default pointer.
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        QCoreApplication::sendEvent(form.widgets().browseButton, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QCoreApplication::sendEvent(form.widgets().outputFolderText, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        // Once busy, entering a button keeps Busy rather than switching to Custom.
        form.pointer()->setBusy(true);
        QCoreApplication::sendEvent(form.widgets().backButton, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Busy);
    }

    void backDeletesTheReducedFilesAndShowsTheMainWindow()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        QWidget mainWindow;
        ResultsWindow form(services);
        // The widget that back is expected to show again.
        form.setMainWindow(&mainWindow);
        auto folder = std::make_shared<RunFolder>(temp.path());
        // Kept so the folder's removal can be checked after back.
        const QString folderPath = folder->path();
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        auto rows = showNewRun(form, folder);
        rows->append(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        QSignalSpy deleted(&form, &ResultsWindow::reducedFilesDeleted);
        // A real mouse click, so the button's own clicked path is exercised.
        QTest::mouseClick(form.widgets().backButton, Qt::LeftButton);
        QVERIFY(deleted.wait(10000)); // deleted on Qt's thread pool
        QVERIFY(!QFileInfo::exists(reduced));
        QVERIFY(!QFileInfo::exists(folderPath));
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.rows().size(), 1); // kept until the next run
        QCOMPARE(form.rows()[0].reducedPath, reduced);
        // No question is asked on back, although nothing was saved.
        QVERIFY(t.dialogs.shown.isEmpty());
    }

    void closingDeletesTheReducedFilesAndEndsTheProgram()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        int ended = 0;
        // Counts calls, so the test sees the program end exactly once.
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString folderPath = folder->path();
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        auto rows = showNewRun(form, folder);
        rows->append(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        t.dialogs.yesNoAnswers.enqueue(true); // close although nothing was saved
        // The queued Yes lets the close go ahead, so close returns true.
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        // Deleted on Qt's thread pool.
        QTRY_VERIFY(!QFileInfo::exists(reduced));
        QTRY_VERIFY(!QFileInfo::exists(folderPath));
    }

    // A missing folder is named and offered to be made; No (the default) writes nothing and makes
    // nothing, Yes makes it and saves into it. An existing folder ends with "Done.".
    void savingEndsWithDoneOrOffersToMakeAMissingFolder()
    {
        // Each pass has its own temporary folder, services and window, so dialogs and files from
        // one pass don't reach the other.
        for (const bool make : { false, true }) {
            QTemporaryDir temp;
            TestServices t;
            auto services = t.services();
            ResultsWindow form(services);
            form.setMessageTitle(QStringLiteral("Velmora"));
            const QString reduced = temp.filePath(QStringLiteral("pelorn1.tif"));
            writeFile(reduced, "reduced");
            auto rows = showNewRun(form, nullptr);
            rows->append(savableRow(temp.filePath(QStringLiteral("scan.tif")), reduced));
            const QString missing = temp.filePath(QStringLiteral("missing/deeper"));

            form.widgets().outputFolderText->setText(missing);
            // The answer to the question about the missing folder: No in the first pass, Yes in
            // the second.
            t.dialogs.yesNoAnswers.enqueue(make);
            form.saveResultsClicked();
            // With No this saveEnded ends the whole attempt; with Yes a second saveEnded follows.
            QVERIFY(waitForSave(form));
            if (make)
                QVERIFY(waitForSave(form)); // the save started again into the new folder

            const auto questions = t.dialogs.shownOf(ScriptedDialogs::Kind::Question);
            QCOMPARE(questions.size(), 1);
            QCOMPARE(questions.first().text,
                QStringLiteral("Folder does not exist. Please select another folder.\n\n%1\n\n"
                               "Create this folder and save into it?")
                    .arg(missing));
            QCOMPARE(questions.first().title, QStringLiteral("Velmora"));
            QVERIFY(questions.first().defaultNo);
            // missing/deeper is two levels deep, so with Yes both levels are made; with No neither
            // exists.
            QCOMPARE(QFileInfo::exists(missing + QStringLiteral("/scan-reduced.tif")), make);
            QCOMPARE(QFileInfo::exists(missing), make);
            if (make)
                continue;
            // Only the No pass goes on: the declined attempt showed no message, so "Done." from
            // this save into an existing folder is the only one.
            form.widgets().outputFolderText->setText(temp.path());
            form.saveResultsClicked();
            QVERIFY(waitForSave(form));
            const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().text, QStringLiteral("Done."));
            QFile saved(temp.filePath(QStringLiteral("scan-reduced.tif")));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // The saved copy holds the reduced file's bytes, not the input's.
            QCOMPARE(saved.readAll(), QByteArray("reduced"));
        }
    }

    void whileSavingSaveAndBackWaitAndClosingStopsTheSave()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        QWidget mainWindow;
        ResultsWindow form(services);
        form.setMainWindow(&mainWindow);
        int ended = 0;
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString folderPath = folder->path();
        auto rows = showNewRun(form, folder);
        for (int i = 1; i <= 3; ++i) {
            const QString reduced = folder->path() + QStringLiteral("/pelorn%1.tif").arg(i);
            writeFile(reduced, "reduced");
            rows->append(savableRow(temp.filePath(QStringLiteral("scan%1.tif").arg(i)), reduced));
        }
        form.widgets().outputFolderText->setText(temp.path());
        form.show();

        form.saveResultsClicked();
        // The save is under way as soon as the click returns, with Save and Back disabled.
        QVERIFY(form.isSaving());
        QVERIFY(!form.widgets().saveResultsButton->isEnabled());
        QVERIFY(!form.widgets().backButton->isEnabled());
        form.saveResultsClicked(); // a second save does not start
        form.backClicked(); // "< Back" waits for the save
        // Back does not show the main window while the save runs.
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(waitForSave(form));
        // Both buttons are enabled again once the save has ended.
        QVERIFY(form.widgets().saveResultsButton->isEnabled() && form.widgets().backButton->isEnabled());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(QFileInfo::exists(temp.filePath(QStringLiteral("scan%1-reduced.tif").arg(i))));
        // A short wait lets any extra message from the second click or the waiting Back show
        // before counting.
        QTest::qWait(50);
        auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1); // one save, one "Done."
        QCOMPARE(messages.first().text, QStringLiteral("Done."));

        // Closing while a save is under way: no further file is written, the
        // reduced files are deleted and the program ends.
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("second")));
        // A fresh, empty folder, so any file the stopped save wrote would show up.
        form.widgets().outputFolderText->setText(temp.filePath(QStringLiteral("second")));
        form.saveResultsClicked();
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        // Time for any write the stopped save might still make; QDir::Hidden also catches hidden
        // files.
        QTest::qWait(100);
        QCOMPARE(QDir(temp.filePath(QStringLiteral("second"))).entryList(QDir::Files | QDir::Hidden),
            QStringList());
        // The stopped save adds no message to the earlier "Done.".
        QCOMPARE(t.dialogs.shownOf(ScriptedDialogs::Kind::Message).size(), 1);
        QTRY_VERIFY(!QFileInfo::exists(folderPath)); // deleted on Qt's thread pool
    }
};

// QTEST_MAIN makes the application and runs each private slot as a test.
QTEST_MAIN(TestResultsWindowActions)
#include "test_resultswindow_actions.moc"

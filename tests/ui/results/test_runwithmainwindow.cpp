/*
 * Drives whole reductions through RunWiring and the real MainWindow, with shell scripts as
 * converters and one temporary directory as both temp and program folder. The Program fixture
 * builds the services and the main window, fixes the random source, counts program ends, starts
 * the window up and shows it. A test adds job entries, presses the start button by its object
 * name, and waits for the ReductionController's results window. Besides the window swap and the
 * empty-list message, the checks cover stopping a running converter by closing, by Escape or by a
 * second press; the rows that stopped and unstarted files get; how a save names them; and when a
 * method change takes effect.
 */
#include "app/RunWiring.h"
#include "tests/support/RunFolders.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/results/ResultsWindow.h"
#include "ui/text/RowTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <sys/time.h>

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// Declaration order matters here: services comes from the TestServices member, and mainWindow is
// built from services.
struct Program {
    QTemporaryDir temp;
    TestServices t;
    Services services = t.services();
    MainWindow mainWindow { services };
    int ended = 0;

    Program()
    {
        // Both folders point into the temporary directory, so run folders appear where
        // runFoldersIn looks and disappear along with it.
        t.folders.temp = temp.path();
        t.folders.program = temp.path();
        // A fixed 0.5 makes any random draw of the window repeatable.
        mainWindow.setRandomSource([] { return 0.5; });
        mainWindow.setProgramEnder([this] { ++ended; });
        // startUp runs before show, as it does when the program starts.
        mainWindow.startUp();
        mainWindow.show();
    }
    // While a run is going this button reads Stop, so the same click also ends a run.
    void pressStartReducing() { mainWindow.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click(); }
    // Waits until the run has ended and the results window is shown.
    ResultsWindow* resultsShown(RunWiring& wiring)
    {
        ReductionController& starter = wiring.reduction();
        // Polls for up to 60 seconds while events are processed; on a timeout it returns nullptr,
        // so the caller's QVERIFY fails.
        const bool shown = QTest::qWaitFor(
            [&] { return starter.resultsWindow() && starter.resultsWindow()->isVisible(); }, 60000);
        return shown ? starter.resultsWindow() : nullptr;
    }
};

} // namespace

// The run wired to the real main window, as the program starts it.
class TestRunWithMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Ignoring SIGPIPE keeps a write to a converter that has already exited from killing the
        // test process.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void startReducingSwapsTheWindowsAndResetsTheBar()
    {
        Program p;
        const QString stale = p.temp.filePath(RunFolder::namePrefix() + QStringLiteral("crashed"));
        QDir().mkpath(stale);
        // Sets both timestamps far in the past, so the folder looks left behind by an earlier run.
        const struct timeval old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        ::utimes(QFile::encodeName(stale).constData(), old);
        RunWiring wiring(
            p.mainWindow, p.services, [] { return QByteArray("#!/bin/sh\nprintf reduced > \"$7\"\n"); });
        QVERIFY(!QFileInfo::exists(stale)); // left by a crashed run, removed at start

        // Two files (one file under two names would be converted once).
        for (const char* name : { "scan.tif", "scan2.tif" }) {
            writeFile(p.temp.filePath(QLatin1String(name)), "original bytes");
            // Each entry names a file written just before it, so the two entries are two distinct
            // files.
            p.mainWindow.addJobEntry(p.temp.filePath(QLatin1String(name)));
        }
        p.pressStartReducing();

        ResultsWindow* results = p.resultsShown(wiring);
        QVERIFY(results);
        QVERIFY(!p.mainWindow.isVisible());
        QCOMPARE(results->widgets().resultList->topLevelItemCount(), 2);
        // sizeAfterText turns the 7 bytes the converter wrote into this text.
        QCOMPARE(sizeAfterText(results->rows().at(1)), QStringLiteral("7 Bytes"));
        QCOMPARE(p.mainWindow.progressBar()->value(), 0);
        QCOMPARE(p.mainWindow.progressBar()->format(), QStringLiteral("Progress Bar"));
        QVERIFY(!p.mainWindow.isBusy());
        QVERIFY(p.t.dialogs.errorTexts().isEmpty());

        // Going back shows the main window; the run folder is removed afterwards, so the check
        // below polls.
        results->backClicked();
        QVERIFY(p.mainWindow.isVisible());
        QTRY_VERIFY(runFoldersIn(p.temp.path()).isEmpty()); // deleted on Qt's thread pool
    }

    void emptyJobListSaysNoFilesAddedWithTheShortTitle()
    {
        Program p;
        // No converter script is given, because an empty job list never reaches a converter.
        RunWiring wiring(p.mainWindow, p.services);
        p.pressStartReducing();
        const auto messages = p.t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("No files added."));
        QCOMPARE(messages.first().title, QStringLiteral("Velmora"));
        // The empty list stops the run before any results window is created.
        QVERIFY(!wiring.reduction().resultsWindow());
    }

    void closingTheMainWindowDuringARunEndsItCleanly()
    {
        Program p;
        const QString pidFile = p.temp.filePath(QStringLiteral("converter.pid"));
        RunWiring wiring(p.mainWindow, p.services,
            [&] { return "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n"; });
        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        p.mainWindow.addJobEntry(input);
        p.pressStartReducing();
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QVERIFY(p.mainWindow.close());
        QCOMPARE(p.ended, 1);
        // The controller no longer reports a run once close() has returned.
        QVERIFY(!wiring.reduction().isRunning());
        // The run folder is already gone when close() returns, so this check does not poll.
        QVERIFY(runFoldersIn(p.temp.path()).isEmpty());
        // Killed at once and reaped on the event loop: the window's thread never waits for it.
        QTRY_COMPARE(::kill(readAll(pidFile).trimmed().toInt(), 0), -1);
    }

    void escapeOrStopEndsTheRunAndShowsTheRowsSoFar()
    {
        // The two data rows choose between stopping with Escape and pressing the button a second
        // time.
        QFETCH(bool, byEscape);
        Program p;
        const QString pidFile = p.temp.filePath(QStringLiteral("converter.pid"));
        // Only an input whose name contains "slow" writes a partial output, records its pid and
        // sleeps; the other inputs write 7 bytes and end, so the run stalls on the second of the
        // three files.
        RunWiring wiring(p.mainWindow, p.services, [&] {
            return "#!/bin/sh\ncase \"$8\" in *slow*) printf half > \"$7\"; echo $$ > '" + pidFile.toUtf8()
                + "'; exec sleep 60;; esac\nprintf reduced > \"$7\"\n";
        });
        for (const char* name : { "fast.tif", "slow.tif", "later.tif" }) {
            writeFile(p.temp.filePath(QLatin1String(name)), "original bytes");
            p.mainWindow.addJobEntry(p.temp.filePath(QLatin1String(name)));
        }
        auto* start = p.mainWindow.findChild<QPushButton*>(QStringLiteral("PushButton2"));
        QCOMPARE(start->text(), QStringLiteral("Start Reducing"));
        p.pressStartReducing();
        // The button reads Stop only while a run is going.
        QCOMPARE(start->text(), QStringLiteral("Stop"));
        // The stop waits until the slow converter has written its pid, so the first file is done
        // and the third has not begun.
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        if (byEscape)
            QTest::keyClick(p.mainWindow.findChild<QWidget*>(QStringLiteral("ListView1")), Qt::Key_Escape);
        else
            p.pressStartReducing();

        // Stopping still leads to the results window.
        ResultsWindow* results = p.resultsShown(wiring);
        QVERIFY(results);
        // Killed at once and reaped on the event loop: the window's thread never waits for it.
        QTRY_COMPARE(::kill(readAll(pidFile).trimmed().toInt(), 0), -1);
        // Every file of the job list has its row: what was stopped, and what never started.
        QCOMPARE(results->rows().size(), 3);
        // Only the first file, the fast one, counts as reduced.
        QVERIFY(results->rows().at(0).reduced());
        QCOMPARE(results->rows().at(1).state, RowState::Stopped);
        QCOMPARE(results->rows().at(2).state, RowState::NotStarted);
        const QTreeWidget* list = results->widgets().resultList;
        QCOMPARE(list->topLevelItemCount(), 3);
        // Column 2 holds the state and column 3 the reason, one pair for each way a file can be
        // left out.
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("Stopped"));
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("stopped before it was done"));
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("Not started"));
        QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("not started: the run was stopped"));
        QCOMPARE(results->widgets().runSummary->text(),
            QStringLiteral("The run was stopped: 1 of 3 files were reduced."));
        // The default method, "LZW+Prediction", is named by what it wrote.
        QVERIFY(results->widgets().runDetails->text().startsWith("Written as LZW, no predictor\n"));
        // Once stopped, the button reads Start Reducing again and the window is no longer busy.
        QCOMPARE(start->text(), QStringLiteral("Start Reducing"));
        QVERIFY(!p.mainWindow.isBusy());
        // One run folder remains until Back is pressed, and among its files matching the pattern
        // only the fast file's output is present.
        const QStringList folders = runFoldersIn(p.temp.path());
        QCOMPARE(folders.size(), 1);
        QCOMPARE(QDir(p.temp.filePath(folders.first())).entryList({ QStringLiteral("pelorn*") }, QDir::Files),
            QStringList { QFileInfo(results->rows().at(0).reducedPath).fileName() });

        // Saving names the files the stop left out: not "Done.".
        const QString out = p.temp.filePath(QStringLiteral("out"));
        // The output folder has to exist before the save is started.
        QVERIFY(QDir().mkpath(out));
        results->widgets().outputFolderText->setText(out);
        QSignalSpy saved(results, &ResultsWindow::saveEnded);
        results->saveResultsClicked();
        // Waits up to 30 seconds for the save to end with saveEnded.
        QVERIFY(saved.wait(30000));
        const auto messages = p.t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        // Both left-out files are grouped under one reason with a count of 2, in job-list order.
        QCOMPARE(messages.first().text,
            QStringLiteral(
                "Saved 1 of 3 files.\n\nNot saved:\nnot reduced: the run was stopped (2 files):\n%1\n%2")
                .arg(p.temp.filePath(QStringLiteral("slow.tif")),
                    p.temp.filePath(QStringLiteral("later.tif"))));
        // Only the fast file is saved, named after its input with "-reduced" added.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList { QStringLiteral("fast-reduced.tif") });
        results->backClicked();
        QTRY_VERIFY(runFoldersIn(p.temp.path()).isEmpty()); // deleted on Qt's thread pool
    }
    void escapeOrStopEndsTheRunAndShowsTheRowsSoFar_data()
    {
        // Each row runs the test once, with byEscape set to true or false.
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Stop button") << false;
    }

    void escapeWithoutARunDoesNothing()
    {
        Program p;
        RunWiring wiring(p.mainWindow, p.services);
        // The entry's file is never written, because with no run going Escape must not start one.
        p.mainWindow.addJobEntry(p.temp.filePath(QStringLiteral("scan.tif")));
        // Escape goes to the window itself, and neither a results window nor any dialog may
        // follow.
        QTest::keyClick(&p.mainWindow, Qt::Key_Escape);
        QVERIFY(!wiring.reduction().resultsWindow());
        QVERIFY(p.t.dialogs.shown.isEmpty());
    }

    void methodChangedDuringARunAppliesToTheNextRun()
    {
        Program p;
        const QString log = p.temp.filePath(QStringLiteral("methods.log"));
        RunWiring wiring(p.mainWindow, p.services, [&] {
            // Each converter appends its fifth argument, the method, to the log and sleeps 0.3
            // seconds, leaving time to change the method during the run.
            return "#!/bin/sh\necho \"$5\" >> '" + log.toUtf8() + "'\nsleep 0.3\nprintf reduced > \"$7\"\n";
        });
        for (int i = 0; i < 3; ++i) { // three files: one file under two names would be converted once
            const QString input = p.temp.filePath(QStringLiteral("scan%1.tif").arg(i));
            writeFile(input, "original bytes");
            p.mainWindow.addJobEntry(input);
        }
        auto* combo = p.mainWindow.findChild<QComboBox*>(QStringLiteral("Combo1"));
        QVERIFY(combo);
        // Combo index 1 reaches the converter as 2, and index 4 later reaches it as 5.
        combo->setCurrentIndex(1);
        p.pressStartReducing();
        // Waits until the first converter has logged, so the change below happens during the run.
        QTRY_VERIFY(!readAll(log).isEmpty());
        combo->setCurrentIndex(4); // during the run
        // The new choice is saved at once, even though the running run keeps the old one.
        QCOMPARE(p.t.settings.read(QStringLiteral("Combo"), QString()), QStringLiteral("4"));
        ResultsWindow* results = p.resultsShown(wiring);
        QVERIFY(results);
        QCOMPARE(QString::fromUtf8(readAll(log)), QStringLiteral("2\n2\n2\n")); // the method of the press

        // Removes the log so that it holds only the next run's lines.
        QFile::remove(log);
        results->backClicked();
        p.pressStartReducing();
        QVERIFY(p.resultsShown(wiring));
        QCOMPARE(QString::fromUtf8(readAll(log)), QStringLiteral("5\n5\n5\n")); // the next run
    }
};

QTEST_MAIN(TestRunWithMainWindow)
#include "test_runwithmainwindow.moc"

/*
 * Runs reductions end to end through RunWiring and the Form1 main window, with a shell script
 * handed in as the converter. Each test builds a Program: one temporary directory that serves as
 * both temp and program folder, the services, and a Form1 with a fixed random source and a counter
 * of program ends, loaded and shown. A test adds job entries, presses the start button found by
 * its object name, and waits on the wiring's StartReducing for a visible Form2. The checks cover
 * the window swap and bar reset, the empty-list message, ending a run by closing the main window,
 * and which method a run uses.
 */
#include "app/RunWiring.h"
#include "tests/support/TestServices.h"
#include "ui/main/Form1.h"
#include "ui/results/Form2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <sys/time.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList runFolders(const QString& temp)
{
    // Lists only subfolders whose names start with the run folder prefix, so an empty list means
    // no run folder is left behind.
    return QDir(temp).entryList(
        { RunFolder::namePrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Members are built in declaration order, and the fixture relies on it: services comes from the
// TestServices member, and form1 is built from services.
struct Program {
    QTemporaryDir temp;
    TestServices t;
    Services services = t.services();
    Form1 form1 { services };
    int ended = 0;

    Program()
    {
        // Both folders point into the temporary directory, so a run's folders appear where
        // runFolders looks and vanish with the directory.
        t.folders.temp = temp.path();
        t.folders.program = temp.path();
        // A fixed 0.5 makes any random draw the form makes the same on every run.
        form1.setRandomSource([] { return 0.5; });
        form1.setProgramEnder([this] { ++ended; });
        // Form_Load runs before show, as it does when the program starts.
        form1.Form_Load();
        form1.show();
    }
    void pressStartReducing() { form1.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click(); }
    // Waits until the run has ended and the results window is shown.
    Form2* resultsShown(RunWiring& wiring)
    {
        StartReducing& starter = wiring.startReducing();
        // Polls for up to 60 seconds while events are processed; on a timeout it returns nullptr,
        // so the caller's QVERIFY fails.
        const bool shown = QTest::qWaitFor(
            [&] { return starter.resultsWindow() && starter.resultsWindow()->isVisible(); }, 60000);
        return shown ? starter.resultsWindow() : nullptr;
    }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The run wired to the real main window, as the program starts it.
class TestRunWithForm1 : public QObject {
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
        // Sets both the access time and the modification time far in the past, so the folder looks
        // abandoned by an earlier run.
        const struct timeval old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        ::utimes(QFile::encodeName(stale).constData(), old);
        RunWiring wiring(
            p.form1, p.services, [] { return QByteArray("#!/bin/sh\nprintf reduced > \"$7\"\n"); });
        QVERIFY(!QFileInfo::exists(stale)); // left by a crashed run, removed at start

        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        // The same path added twice still yields two rows, as the count of 2 below shows.
        p.form1.appendJobEntry(input);
        p.form1.appendJobEntry(input);
        p.pressStartReducing();

        Form2* results = p.resultsShown(wiring);
        QVERIFY(results);
        QVERIFY(!p.form1.isVisible());
        QCOMPARE(results->widgets().ListView1->topLevelItemCount(), 2);
        QCOMPARE(results->rows().at(1).sizeAfter, QStringLiteral("7 Bytes"));
        // After the run the bar is back at 0 and shows its idle text.
        QCOMPARE(p.form1.progressBar()->value(), 0);
        QCOMPARE(p.form1.progressBar()->format(), QStringLiteral("Progress Bar"));
        QVERIFY(!p.form1.isBusy());
        QVERIFY(p.t.dialogs.errorTexts().isEmpty());

        // Going back shows the main window again and removes the run folder.
        results->PushButton8_Click();
        QVERIFY(p.form1.isVisible());
        QVERIFY(runFolders(p.temp.path()).isEmpty());
    }

    void emptyJobListSaysNoFilesAddedWithTheShortTitle()
    {
        Program p;
        // No converter script is given, because an empty job list never reaches a converter.
        RunWiring wiring(p.form1, p.services);
        p.pressStartReducing();
        const auto messages = p.t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("No files added."));
        QCOMPARE(messages.first().title, QStringLiteral("Velmora"));
        // The empty list stops the run before any results window is created.
        QVERIFY(!wiring.startReducing().resultsWindow());
    }

    void closingTheMainWindowDuringARunEndsItCleanly()
    {
        Program p;
        const QString pidFile = p.temp.filePath(QStringLiteral("converter.pid"));
        // exec replaces the shell with sleep, so the pid written to the file is the process that
        // has to be ended.
        RunWiring wiring(p.form1, p.services,
            [&] { return "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n"; });
        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        p.form1.appendJobEntry(input);
        p.pressStartReducing();
        // A non-empty pid file means the converter is running.
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QVERIFY(p.form1.close());
        // Closing in the middle of a run still ends the program exactly once.
        QCOMPARE(p.ended, 1);
        QVERIFY(!wiring.startReducing().isRunning());
        QVERIFY(runFolders(p.temp.path()).isEmpty());
        // kill with signal 0 only tests whether the process exists; -1 means it is gone.
        QCOMPARE(::kill(readAll(pidFile).trimmed().toInt(), 0), -1);
    }

    void methodChangedDuringARunAppliesToTheNextRun()
    {
        Program p;
        const QString log = p.temp.filePath(QStringLiteral("methods.log"));
        // Each converter appends its fifth argument, the method, to the log, then sleeps 0.3
        // seconds so the method can be changed while the run is still going.
        RunWiring wiring(p.form1, p.services, [&] {
            return "#!/bin/sh\necho \"$5\" >> '" + log.toUtf8() + "'\nsleep 0.3\nprintf reduced > \"$7\"\n";
        });
        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        for (int i = 0; i < 3; ++i)
            p.form1.appendJobEntry(input);
        auto* combo = p.form1.findChild<QComboBox*>(QStringLiteral("Combo1"));
        QVERIFY(combo);
        // Combo index 1 reaches the converter as 2, and index 4 later reaches it as 5.
        combo->setCurrentIndex(1);
        p.pressStartReducing();
        // Waits until the first converter has logged, so the change below happens during the run.
        QTRY_VERIFY(!readAll(log).isEmpty());
        combo->setCurrentIndex(4); // during the run
        // The new choice is saved at once, even though the running run keeps the old one.
        QCOMPARE(p.t.settings.read(QStringLiteral("Combo"), QString()), QStringLiteral("4"));
        Form2* results = p.resultsShown(wiring);
        QVERIFY(results);
        QCOMPARE(QString::fromUtf8(readAll(log)), QStringLiteral("2\n2\n2\n")); // the method of the press

        // Removes the log so that it holds only the next run's lines.
        QFile::remove(log);
        results->PushButton8_Click();
        p.pressStartReducing();
        QVERIFY(p.resultsShown(wiring));
        QCOMPARE(QString::fromUtf8(readAll(log)), QStringLiteral("5\n5\n5\n")); // the next run
    }
};

QTEST_MAIN(TestRunWithForm1)
#include "test_runwithform1.moc"

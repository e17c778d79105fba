// The window's thread does no file work: with the GUI thread forbidden in the
// file-work watch, pressing the buttons of a run (each row of the table a road
// through the windows) notes nothing on it.
#include "app/RunWiring.h"
#include "fs/FileWorkWatch.h"
#include "tests/support/RunFolders.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/results/ResultsWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

using testfiles::writeFile;

// The program as it starts, with a fake converter that writes a small file.
struct Program {
    QTemporaryDir temp;
    TestServices t;
    Services services = t.services();
    MainWindow mainWindow { services };
    std::unique_ptr<RunWiring> wiring;

    Program()
    {
        t.folders.temp = temp.path();
        t.folders.program = temp.path();
        mainWindow.setRandomSource([] { return 0.5; });
        mainWindow.setProgramEnder([] {});
        mainWindow.startUp();
        mainWindow.show();
        wiring = std::make_unique<RunWiring>(
            mainWindow, services, [] { return QByteArray("#!/bin/sh\nprintf reduced > \"$7\"\n"); });
    }
    ReductionController& run() { return wiring->reduction(); }
    ResultsWindow* results() { return run().resultsWindow(); }

    // Presses "Start Reducing" and waits until the run has ended and its results are shown.
    bool start()
    {
        mainWindow.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
        return QTest::qWaitFor(
            [&] { return results() && results()->isVisible() && !run().isRunning(); }, 60000);
    }
    // Presses "Save Results" into a folder of its own and waits for the save's end.
    bool save()
    {
        const QString out = temp.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        results()->widgets().saveIntoFolderOption->click();
        results()->widgets().outputFolderText->setText(out);
        QSignalSpy ended(results(), &ResultsWindow::saveEnded);
        results()->widgets().saveResultsButton->click();
        return ended.wait(30000) && QDir(out).entryList(QDir::Files).size() == 2;
    }
    // Presses "< Back" and waits until the reduced files and the run folder are deleted.
    bool back()
    {
        QSignalSpy deleted(results(), &ResultsWindow::reducedFilesDeleted);
        results()->widgets().backButton->click();
        return mainWindow.isVisible() && (deleted.size() > 0 || deleted.wait(30000));
    }
};

// Forbids the GUI thread for the lifetime of the object.
struct GuiThreadWatched {
    GuiThreadWatched()
    {
        FileWorkWatch::reset();
        FileWorkWatch::forbidThread(QThread::currentThread());
    }
    ~GuiThreadWatched() { FileWorkWatch::forbidThread(nullptr); }
};

} // namespace

class TestGuiThreadFileWork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        std::signal(SIGPIPE, SIG_IGN);
    }

    void theWatchNotesOnlyTheForbiddenThread()
    {
        GuiThreadWatched watched;
        noteFileWork("here");
        QThread* other = QThread::create([] { noteFileWork("elsewhere"); });
        other->start();
        QVERIFY(other->wait(10000));
        delete other;
        QCOMPARE(FileWorkWatch::violations(), QStringList { QStringLiteral("here") });
        FileWorkWatch::reset();
        QVERIFY(FileWorkWatch::violations().isEmpty());
    }

    // Each row is the buttons pressed, in order, after the windows are set up.
    void buttonsDoNoFileWorkOnTheWindowsThread_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("Start, then Back") << QStringList { "start", "back" };
        QTest::newRow("Start, Save, Back") << QStringList { "start", "save", "back" };
        QTest::newRow("Start, Save twice, Back") << QStringList { "start", "save", "save", "back" };
    }
    void buttonsDoNoFileWorkOnTheWindowsThread()
    {
        QFETCH(QStringList, presses);
        Program p;
        QStringList inputs;
        for (const char* name : { "scan.tif", "scan2.tif" }) {
            inputs << p.temp.filePath(QLatin1String(name));
            writeFile(inputs.last(), "original bytes");
            p.mainWindow.addJobEntry(inputs.last());
        }
        // The results window is made and set up (it reads its pointer files
        // and colours) by a first run, outside the watch.
        QVERIFY(p.start());
        QVERIFY(p.back());

        GuiThreadWatched watched;
        for (const QString& press : std::as_const(presses)) {
            if (press == QStringLiteral("start")) {
                QVERIFY(p.start());
                QCOMPARE(p.results()->rows().size(), inputs.size());
                for (const ResultRow& row : p.results()->rows())
                    QVERIFY2(row.reduced(), qPrintable(row.failureReason));
            } else if (press == QStringLiteral("save")) {
                QVERIFY(p.save());
            } else if (press == QStringLiteral("back")) {
                QVERIFY(p.back());
                QVERIFY(runFoldersIn(p.temp.path()).isEmpty());
            }
        }
        QVERIFY(p.t.dialogs.errorTexts().isEmpty());
        const QStringList noted = FileWorkWatch::violations();
        QVERIFY2(noted.isEmpty(), qPrintable(noted.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestGuiThreadFileWork)
#include "test_guithread_filework.moc"

/*
 * Drives the Reduction service without a window, using shell scripts as fake converters and real
 * run folders in temporary directories. Each test builds a service, which can be given a cap on
 * converters run at once, and attaches a Recorder or QSignalSpy objects. It then calls
 * deployConverter and start(inputs, method), and reads rows() once finished arrives or after stop,
 * cancel or drain. The scripts leave logs, pid files or marker files behind, which show from
 * outside which inputs were converted, with which method, and how many converters ran at the same
 * time.
 */
#include "engine/run/Reduction.h"
#include "engine/run/RunFolder.h"
#include "platform/AppError.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// Lists the subfolders of temp whose names start with the run folder prefix; the cancel test uses
// it to check that no run folder is left.
QStringList runFolders(const QString& temp)
{
    return QDir(temp).entryList(
        { RunFolder::namePrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Fake converters: $5 is the method number, $7 the output, $8 the input.
QByteArray copyingConverter(const QString& log)
{
    return "#!/bin/sh\necho \"$5 $8\" >> '" + log.toUtf8()
        + "'\ncase \"$8\" in *broken*) echo 'not a TIFF file' >&2; exit 2;; esac\n"
          "printf 'reduced %s' \"$(basename \"$8\")\" > \"$7\"\n";
}

// Everything the service reports, in order, as text.
struct Recorder {
    QStringList events;
    // Each lambda captures this, so the Recorder is declared after the service it listens to.
    explicit Recorder(Reduction& service)
    {
        QObject::connect(&service, &Reduction::fileBegun, [this](int index, int count, const QString& input) {
            events
                << QStringLiteral("begun %1 of %2 %3").arg(index).arg(count).arg(QFileInfo(input).fileName());
        });
        QObject::connect(&service, &Reduction::converterStarted,
            [this](int index) { events << QStringLiteral("converter %1").arg(index); });
        QObject::connect(&service, &Reduction::converterEnded, [this](int index, bool ran, int stillRunning) {
            // The bool ran is printed as 1 or 0, and stillRunning is the count of converters still
            // under way once this one ends.
            events << QStringLiteral("ended %1 %2 %3").arg(index).arg(ran).arg(stillRunning);
        });
        QObject::connect(&service, &Reduction::rowAdded, [this](int index, const ResultRow& row) {
            events << QStringLiteral("added %1 %2").arg(index).arg(QFileInfo(row.inputPath).fileName());
        });
        QObject::connect(&service, &Reduction::rowUpdated, [this](int index, const ResultRow& row) {
            // Only rows that are done are recorded, so earlier updates of a row leave no event; a
            // done row shows bytesAfter when reduced and "failed" otherwise.
            if (row.done())
                events << QStringLiteral("done %1 %2")
                              .arg(index)
                              .arg(
                                  row.reduced() ? QString::number(row.bytesAfter) : QStringLiteral("failed"));
        });
        QObject::connect(&service, &Reduction::finished, [this] { events << QStringLiteral("finished"); });
    }
};

} // namespace

// The run as a service: fake converters, real folders, signals read without a window.
class TestReduction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // ResultRow is registered so that QSignalSpy can store rowAdded and rowUpdated arguments
        // as QVariant.
        qRegisterMetaType<ResultRow>();
        // With SIGPIPE ignored, a write to a pipe whose reader has gone returns an error instead
        // of ending the test program.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void rowsInJobOrderWithTheBarAndTheEnd()
    {
        QTemporaryDir temp;
        const QString log = temp.filePath(QStringLiteral("calls.log"));
        const QStringList inputs { temp.filePath(QStringLiteral("in/one.tif")),
            temp.filePath(QStringLiteral("in/broken.tif")), temp.filePath(QStringLiteral("in/three.tif")) };
        for (const QString& input : inputs)
            writeFile(input, "original bytes");
        Reduction service;
        Recorder recorder(service);
        QSignalSpy finished(&service, &Reduction::finished);
        service.deployConverter(temp.path(), copyingConverter(log));
        // Method 2 reaches the script as $5, which is why the log at the end has three lines
        // starting "2 ".
        service.start(inputs, 2);
        QVERIFY(service.isRunning());
        QCOMPARE(finished.size(), 0); // start() returns at once
        QVERIFY(finished.wait(30000));

        // With the default of one converter at a time, each file's events come in a strict
        // sequence: begun, added, converter, ended, done. The next file begins only after that.
        // broken.tif still shows ran as 1, because the converter ran but failed; its row holds the
        // script's stderr text as the reason.
        QCOMPARE(recorder.events,
            (QStringList { "begun 0 of 3 one.tif", "added 0 one.tif", "converter 0", "ended 0 1 0",
                "done 0 15", "begun 1 of 3 broken.tif", "added 1 broken.tif", "converter 1", "ended 1 1 0",
                "done 1 failed", "begun 2 of 3 three.tif", "added 2 three.tif", "converter 2", "ended 2 1 0",
                "done 2 17", "finished" }));
        QVERIFY(!service.isRunning());
        const QList<ResultRow> rows = service.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).failureReason, QStringLiteral("not a TIFF file"));
        QVERIFY(!rows.at(1).reduced());
        QCOMPARE(readAll(rows.at(2).reducedPath), QByteArray("reduced three.tif"));
        // Reduced files are written inside the run folder, and the converter is deleted from that
        // folder once the run has finished.
        QCOMPARE(QFileInfo(rows.at(0).reducedPath).absolutePath(), service.runFolder()->path());
        QVERIFY(!QFileInfo::exists(service.runFolder()->converterPath()));
        QCOMPARE(QString::fromUtf8(readAll(log)).count(QStringLiteral("2 ")), 3);
    }

    void methodAndInputsAreFixedWhenTheRunStarts()
    {
        QTemporaryDir temp;
        const QString log = temp.filePath(QStringLiteral("calls.log"));
        QStringList inputs;
        for (const char* name : { "a.tif", "b.tif", "c.tif" }) {
            inputs << temp.filePath(QLatin1String(name));
            writeFile(inputs.last(), "x");
        }
        Reduction service;
        QSignalSpy finished(&service, &Reduction::finished);
        service.deployConverter(temp.path(), copyingConverter(log));
        // The run must keep the inputs and method it was started with. Clearing jobList
        // afterwards, and a second start with method 7 while it runs, must change neither the
        // three rows nor the method 5 seen in the log.
        QStringList jobList = inputs;
        service.start(jobList, 5);
        jobList.clear(); // the job list changes meanwhile
        service.start({ inputs.first() }, 7); // a second start while running does nothing
        QVERIFY(finished.wait(30000));
        QCOMPARE(service.rows().size(), 3);
        const QStringList calls = QString::fromUtf8(readAll(log)).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(calls, (QStringList { "5 " + inputs.at(0), "5 " + inputs.at(1), "5 " + inputs.at(2) }));
    }

    void cancelKillsTheConverterAndRemovesTheRunFolder()
    {
        QTemporaryDir temp;
        const QString pidFile = temp.filePath(QStringLiteral("converter.pid"));
        const QString input = temp.filePath(QStringLiteral("one.tif"));
        writeFile(input, "1234");
        Reduction service;
        QSignalSpy finished(&service, &Reduction::finished);
        QSignalSpy updated(&service, &Reduction::rowUpdated);
        // The script records its shell's pid and then execs sleep, so the pid file names the
        // sleeping process itself.
        service.deployConverter(
            temp.path(), "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
        // The same input is given twice. The cancel comes while the first copy runs, and the
        // second copy must never get a row.
        service.start({ input, input }, 2);
        // Waits until the pid file exists and holds something, that is, readAll no longer reports
        // "<missing>" and the content is not blank.
        QTRY_VERIFY(!readAll(pidFile).startsWith("<missing>") && !readAll(pidFile).trimmed().isEmpty());
        const int updatesBefore = int(updated.size());
        // cancel works at once: when it returns, the run has ended and its folder is gone.
        service.cancel();
        QVERIFY(!service.isRunning());
        QVERIFY(runFolders(temp.path()).isEmpty());
        // Killed at once and reaped on the event loop: the window's thread never waits for it.
        QTRY_COMPARE(::kill(readAll(pidFile).trimmed().toInt(), 0), -1);
        QVERIFY(!finished.wait(300)); // no late end after a cancel
        QCOMPARE(finished.size(), 0);
        QCOMPARE(updated.size(), updatesBefore);
        QCOMPARE(service.rows().size(), 1); // the second file never started
    }

    void stopKeepsTheRowsSoFarAndEndsTheRun()
    {
        QTemporaryDir temp;
        const QString pidFile = temp.filePath(QStringLiteral("converter.pid"));
        const QStringList inputs { temp.filePath(QStringLiteral("fast.tif")),
            temp.filePath(QStringLiteral("slow.tif")), temp.filePath(QStringLiteral("later.tif")) };
        for (const QString& input : inputs)
            writeFile(input, "1234");
        Reduction service;
        QSignalSpy finished(&service, &Reduction::finished);
        // The slow file leaves half an output and a file of its own behind while it runs.
        service.deployConverter(temp.path(),
            "#!/bin/sh\ncase \"$8\" in *slow*) printf half > \"$7\"; printf x > \"$(dirname \"$7\")/.part\"; "
            "echo $$ > '"
                + pidFile.toUtf8() + "'; exec sleep 60;; esac\nprintf 'reduced' > \"$7\"\n");
        // One converter at a time: fast.tif ends first, slow.tif is the one running when stop
        // comes, and later.tif has not started.
        service.start(inputs, 2);
        QTRY_VERIFY(!readAll(pidFile).startsWith("<missing>") && !readAll(pidFile).trimmed().isEmpty());
        service.stop();

        QVERIFY(!service.isRunning());
        // Unlike cancel, stop emits finished once, before it returns.
        QCOMPARE(finished.size(), 1);
        // Killed at once and reaped on the event loop: the window's thread never waits for it.
        QTRY_COMPARE(::kill(readAll(pidFile).trimmed().toInt(), 0), -1);
        QCOMPARE(service.rows().size(), 3); // the third file never started, and has its row
        const ResultRow first = service.rows().at(0);
        const ResultRow stopped = service.rows().at(1);
        QVERIFY(first.reduced());
        QCOMPARE(readAll(first.reducedPath), QByteArray("reduced"));
        QVERIFY(!stopped.reduced());
        QCOMPARE(stopped.state, RowState::Stopped);
        QCOMPARE(service.rows().at(2).state, RowState::NotStarted);
        QVERIFY(stopped.failureReason.startsWith(QStringLiteral("Stopped")));
        const QString folder = service.runFolder()->path();
        // Hidden files are listed too. Filtering on "pelorn", the prefix of reduced names, must
        // leave only the first file's output, so the stopped file's half output is gone. The .part
        // name lacks that text, so this check says nothing about it.
        QCOMPARE(QDir(folder)
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                     .filter(QStringLiteral("pelorn")),
            QStringList { QFileInfo(first.reducedPath).fileName() });
        QVERIFY(!QFileInfo::exists(service.runFolder()->converterPath()));
        QVERIFY(!finished.wait(300)); // no second end after a stop
        QCOMPARE(finished.size(), 1);
        QCOMPARE(service.rows().size(), 3);
    }

    // Wherever the run is stopped, every input has a row afterwards: reduced,
    // stopped while converting, or never started.
    void stopGivesEveryInputItsRow_data()
    {
        // The converters column is passed to the Reduction constructor as the cap on converters
        // run side by side.
        QTest::addColumn<int>("converters");
        QTest::addColumn<QStringList>("names"); // files named slow* run until killed
        QTest::addColumn<QStringList>("states");
        QTest::newRow("first running") << 1 << QStringList { "slow.tif", "b.tif", "c.tif" }
                                       << QStringList { "Stopped", "Not started", "Not started" };
        QTest::newRow("middle running") << 1 << QStringList { "a.tif", "slow.tif", "c.tif" }
                                        << QStringList { "reduced", "Stopped", "Not started" };
        QTest::newRow("last running") << 1 << QStringList { "a.tif", "b.tif", "slow.tif" }
                                      << QStringList { "reduced", "reduced", "Stopped" };
        // With a cap of 2, both slow files run together and the two files after them never start.
        QTest::newRow("two running") << 2 << QStringList { "slow1.tif", "slow2.tif", "c.tif", "d.tif" }
                                     << QStringList { "Stopped", "Stopped", "Not started", "Not started" };
    }
    void stopGivesEveryInputItsRow()
    {
        QFETCH(int, converters);
        QFETCH(QStringList, names);
        QFETCH(QStringList, states);
        QTemporaryDir temp;
        const QString markers = temp.filePath(QStringLiteral("markers"));
        QVERIFY(QDir().mkpath(markers));
        QStringList inputs;
        for (const QString& name : names) {
            inputs << temp.filePath(name);
            writeFile(inputs.last(), "12345");
        }
        Reduction service(converters);
        QSignalSpy added(&service, &Reduction::rowAdded);
        QSignalSpy fileFinished(&service, &Reduction::fileFinished);
        // Each slow converter touches a marker named after its input before sleeping, so the
        // marker count tells when every slow file is under way. Fast files write "rr".
        service.deployConverter(temp.path(),
            "#!/bin/sh\ncase \"$8\" in *slow*) touch '" + markers.toUtf8()
                + "'/\"$(basename \"$8\")\"; exec sleep 60;; esac\nprintf rr > \"$7\"\n");
        service.start(inputs, 2);
        // names.filter keeps names containing "slow", so "two running" waits for 2 markers and the
        // other rows wait for 1.
        const int slowFiles = int(names.filter(QStringLiteral("slow")).size());
        // With one converter and the slow file in the middle or at the end, its marker appears
        // only after the earlier files have ended, so those are reduced by the time stop is
        // called.
        QTRY_COMPARE(QDir(markers).entryList(QDir::Files).size(), slowFiles);
        service.stop();

        // Every input has had rowAdded, in input order, and every row has bytesBefore of 5, the
        // size of "12345", even when the file never started.
        QCOMPARE(added.size(), names.size());
        QCOMPARE(service.rows().size(), names.size());
        QStringList shown;
        for (int index = 0; index < service.rows().size(); ++index) {
            const ResultRow& row = service.rows().at(index);
            QCOMPARE(row.inputPath, inputs.at(index));
            QCOMPARE(added.at(index).first().toInt(), index);
            QCOMPARE(row.bytesBefore, qint64(5));
            QVERIFY(row.state == RowState::Reduced || row.state == RowState::Stopped
                || row.state == RowState::NotStarted);
            shown << (row.reduced()                  ? QStringLiteral("reduced")
                    : row.state == RowState::Stopped ? QStringLiteral("Stopped")
                                                     : QStringLiteral("Not started"));
        }
        QCOMPARE(shown, states);
        // fileFinished comes only for files whose converter ended. Stopped and never-started files
        // send none, so the count equals the reduced ones.
        QCOMPARE(fileFinished.size(), states.count(QStringLiteral("reduced"))); // only ended files
        // The test expects runWasStopped to report true for the rows of a run ended by stop.
        QVERIFY(runWasStopped(service.rows()));
    }

    void atMostTheCapOfConvertersRunAtOnce()
    {
        QTemporaryDir temp;
        const QString markers = temp.filePath(QStringLiteral("markers"));
        QVERIFY(QDir().mkpath(markers));
        const QString counts = temp.filePath(QStringLiteral("counts.log"));
        QStringList inputs;
        for (const char* name : { "a.tif", "b.tif", "c.tif", "d.tif", "e.tif" }) {
            inputs << temp.filePath(QLatin1String(name));
            writeFile(inputs.last(), "x");
        }
        // Each converter notes how many converters run as it starts, and runs a while.
        const QByteArray converter = "#!/bin/sh\nm='" + markers.toUtf8()
            + "'\ntouch \"$m/on.$$\"\nls \"$m\" | grep -c '^on' >> '" + counts.toUtf8()
            + "'\nsleep 0.5\nrm \"$m/on.$$\"\nprintf rr > \"$7\"\n";
        // A cap of 2 with five inputs and method 3.
        Reduction reduction(2);
        QSignalSpy finished(&reduction, &Reduction::finished);
        QSignalSpy fileFinished(&reduction, &Reduction::fileFinished);
        reduction.deployConverter(temp.path(), converter);
        reduction.start(inputs, 3);
        QVERIFY(finished.wait(30000));
        QStringList seen = QString::fromUtf8(readAll(counts)).trimmed().split(QLatin1Char('\n'));
        // The counts are single digits, so after a string sort the last entry is the largest.
        seen.sort();
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seen.last(), QStringLiteral("2")); // two side by side, never three
        QCOMPARE(fileFinished.size(), 5); // one per file
        QSet<int> indexes;
        // fileFinished may come in any order when two converters run side by side, so its indexes
        // are compared as a set.
        for (const QList<QVariant>& signal : std::as_const(fileFinished))
            indexes.insert(signal.at(0).toInt());
        QCOMPARE(indexes, (QSet<int> { 0, 1, 2, 3, 4 }));
        for (const ResultRow& row : reduction.rows())
            QCOMPARE(row.state, RowState::Reduced);
    }

    void oneConverterAtATimeByDefault()
    {
        QTemporaryDir temp;
        const QString markers = temp.filePath(QStringLiteral("markers"));
        QVERIFY(QDir().mkpath(markers));
        const QString counts = temp.filePath(QStringLiteral("counts.log"));
        QStringList inputs;
        for (const char* name : { "a.tif", "b.tif", "c.tif" }) {
            inputs << temp.filePath(QLatin1String(name));
            writeFile(inputs.last(), "x");
        }
        const QByteArray converter = "#!/bin/sh\nm='" + markers.toUtf8()
            + "'\ntouch \"$m/on.$$\"\nls \"$m\" | grep -c '^on' >> '" + counts.toUtf8()
            + "'\nsleep 0.2\nrm \"$m/on.$$\"\nprintf rr > \"$7\"\n";
        // With no cap given, every converter must find only its own marker, so each count is 1.
        Reduction reduction;
        QSignalSpy finished(&reduction, &Reduction::finished);
        reduction.deployConverter(temp.path(), converter);
        reduction.start(inputs, 3);
        QVERIFY(finished.wait(30000));
        QCOMPARE(QString::fromUtf8(readAll(counts)), QStringLiteral("1\n1\n1\n"));
    }

    void admissionLeavesAFileUnconverted()
    {
        QTemporaryDir temp;
        const QString log = temp.filePath(QStringLiteral("calls.log"));
        const QStringList inputs { temp.filePath(QStringLiteral("one.tif")),
            temp.filePath(QStringLiteral("taken.tif")), temp.filePath(QStringLiteral("three.tif")) };
        for (const QString& input : inputs)
            writeFile(input, "original bytes");
        Reduction reduction;
        // The admission callback returns a reason to skip a file or nullopt to convert it.
        reduction.setAdmission([](int, const ResultRow& row) -> std::optional<QString> {
            if (row.inputPath.endsWith(QStringLiteral("taken.tif")))
                return QStringLiteral("its destination is taken");
            return std::nullopt;
        });
        QSignalSpy finished(&reduction, &Reduction::finished);
        QSignalSpy fileFinished(&reduction, &Reduction::fileFinished);
        reduction.deployConverter(temp.path(), copyingConverter(log));
        reduction.start(inputs, 2);
        QVERIFY(finished.wait(30000));
        QCOMPARE(reduction.rows().size(), 3);
        const ResultRow skipped = reduction.rows().at(1);
        QCOMPARE(skipped.state, RowState::Skipped);
        QCOMPARE(skipped.failureReason, QStringLiteral("its destination is taken"));
        // A skipped file still has its size measured: "original bytes" is 14 bytes. It has no
        // reduced path, its converter is never called, it still sends fileFinished with its own
        // index 1, and the file after it is reduced.
        QCOMPARE(skipped.bytesBefore, qint64(14));
        QVERIFY(skipped.reducedPath.isEmpty());
        QCOMPARE(fileFinished.size(), 3);
        QCOMPARE(fileFinished.at(1).at(0).toInt(), 1);
        QVERIFY(!QString::fromUtf8(readAll(log)).contains(QStringLiteral("taken.tif")));
        QCOMPARE(reduction.rows().at(2).state, RowState::Reduced);
    }

    void drainLetsTheRunningFileEndAndStartsNoMore()
    {
        QTemporaryDir temp;
        const QStringList inputs { temp.filePath(QStringLiteral("a.tif")),
            temp.filePath(QStringLiteral("b.tif")), temp.filePath(QStringLiteral("c.tif")) };
        for (const QString& input : inputs)
            writeFile(input, "x");
        Reduction reduction;
        QSignalSpy finished(&reduction, &Reduction::finished);
        QSignalSpy fileFinished(&reduction, &Reduction::fileFinished);
        reduction.deployConverter(temp.path(), "#!/bin/sh\nsleep 0.3\nprintf rr > \"$7\"\n");
        reduction.start(inputs, 2);
        // Waits for the first file's row, which means that file is under way, before asking for a
        // drain.
        QTRY_COMPARE(reduction.rows().size(), 1); // the first file is under way (measured on a worker)
        reduction.drain();
        QVERIFY(finished.wait(30000));
        // drain lets the running file end as Reduced and then ends the run. The two files that had
        // not started get no rows at all, unlike after stop.
        QCOMPARE(reduction.rows().size(), 1);
        QCOMPARE(reduction.rows().at(0).state, RowState::Reduced);
        QCOMPARE(fileFinished.size(), 1);
    }

    // With one row per file (the command line), one file under several names
    // (a path twice, a link, a hard link) is converted once; every later name
    // is skipped and says which name it repeats. Without it (the window) every
    // entry is converted.
    void oneFileUnderTwoNamesIsConvertedOnce()
    {
        // Runs the same setup twice: first with one row per file, then without it.
        for (const bool once : { true, false }) {
            QTemporaryDir temp;
            const QString log = temp.filePath(QStringLiteral("calls.log"));
            const QString input = temp.filePath(QStringLiteral("scan.tif"));
            const QString symbolic = temp.filePath(QStringLiteral("link.tif"));
            const QString hard = temp.filePath(QStringLiteral("hard.tif"));
            const QString other = temp.filePath(QStringLiteral("other.tif"));
            writeFile(input, "1234");
            writeFile(other, "5678");
            QVERIFY(QFile::link(input, symbolic));
            QCOMPARE(::link(QFile::encodeName(input).constData(), QFile::encodeName(hard).constData()), 0);
            Reduction service(2);
            service.setOneRowPerFile(once);
            QSignalSpy finished(&service, &Reduction::finished);
            service.deployConverter(temp.path(), copyingConverter(log));
            // The list holds the file, a symbolic link to it, an unrelated file, a hard link to
            // the file, and the file's first path again.
            service.start({ input, symbolic, other, hard, input }, 5);
            QVERIFY(finished.wait(10000));
            const QList<ResultRow> rows = service.rows();
            QCOMPARE(rows.size(), 5);
            QCOMPARE(rows.at(0).state, RowState::Reduced);
            QCOMPARE(rows.at(2).state, RowState::Reduced);
            for (const int index : { 1, 3, 4 }) {
                // With one row per file, entries 1, 3 and 4 are skipped and name the first path
                // they repeat, so the log has two calls, for scan.tif and other.tif. Without it,
                // all five entries are converted and logged.
                QCOMPARE(rows.at(index).state, once ? RowState::Skipped : RowState::Reduced);
                if (once)
                    QCOMPARE(rows.at(index).failureReason, QStringLiteral("the same file as ") + input);
            }
            QCOMPARE(QString::fromUtf8(readAll(log)).trimmed().split(QLatin1Char('\n')).size(), once ? 2 : 5);
        }
    }

    void converterThatCannotBeWrittenFailsEveryRow()
    {
        QTemporaryDir temp;
        const QString input = temp.filePath(QStringLiteral("one.tif"));
        const QString other = temp.filePath(QStringLiteral("two.tif"));
        writeFile(input, "1234");
        writeFile(other, "5678");
        Reduction service;
        QSignalSpy finished(&service, &Reduction::finished);
        // Deploying into a folder that does not exist throws AppError. The run can still be
        // started and finishes, with every row Failed and given a reason.
        QVERIFY_THROWS_EXCEPTION(AppError,
            service.deployConverter(temp.filePath(QStringLiteral("no such folder")), "#!/bin/sh\n"));
        service.start({ input, other }, 2);
        QVERIFY(finished.wait(10000));
        QCOMPARE(service.rows().size(), 2);
        for (const ResultRow& row : service.rows()) {
            QCOMPARE(row.state, RowState::Failed);
            QVERIFY(!row.failureReason.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestReduction)
#include "test_reduction.moc"

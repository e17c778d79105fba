/*
 * Tests ConverterJob by writing small shell scripts into a temporary folder as fake converters and
 * reading the ConversionOutcome carried by its finished() signal. writeScript makes each script
 * executable, and runToEnd starts a job and waits on the event loop for exactly one finished().
 * The cases cover a measured output file, the exit code with the first non-blank error line, an
 * "encodings:" line on standard output, arguments passed without shell quoting, a program that
 * cannot start, three jobs running at once, and cancel(), which kills the process and emits
 * nothing.
 */
#include "engine/run/ConverterJob.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Prepends "#!/bin/sh" so the system runs the body with the shell, then sets owner read, write and
// execute only. The path is returned even if the open or write failed.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as empty, so polling a file the script has not yet written gives an
    // empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the job and waits (through the test's event loop) for its one finished().
ConversionOutcome runToEnd(ConverterJob& job)
{
    QSignalSpy spy(&job, &ConverterJob::finished);
    job.start();
    // A default-constructed outcome tells the caller something went wrong: no signal within 30
    // seconds, or more than one.
    if (!spy.wait(30000) || spy.size() != 1)
        return {};
    if (spy.wait(50)) // a second finished() is a fault
        return {};
    // The outcome is the first argument of the first emission; reading it needs the metatype
    // registered in initTestCase.
    return spy.first().first().value<ConversionOutcome>();
}

} // namespace

// One converter process as a job, against fake converters (shell scripts).
class TestConverterJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<ConversionOutcome>(); }

    void writtenOutputIsMeasured()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("out.tif"));
        // The script writes the five bytes "12345" to its first argument, which is also the path
        // the job measures, so outputBytes must be 5.
        ConverterJob job(writeScript(dir, QStringLiteral("ok"), "printf 12345 > \"$1\""), { output }, output);
        const ConversionOutcome outcome = runToEnd(job);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(outcome.produced);
        QCOMPARE(outcome.outputBytes, 5);
        QCOMPARE(outcome.outputPath, output);
        QVERIFY(!job.isRunning());
    }

    void exitCodeAndFirstErrorLineAreKept()
    {
        QTemporaryDir dir;
        // "usage text" goes to standard output and must be ignored; on standard error the empty
        // first line is skipped, the next is kept trimmed of its spaces, and "more" after it is
        // dropped.
        const QString script = writeScript(dir, QStringLiteral("fails"),
            "echo 'usage text' ; echo '' >&2; echo '  cannot read input: not a TIFF file  ' >&2; echo more "
            ">&2; exit 3");
        ConverterJob job(script, {}, dir.filePath(QStringLiteral("none.tif")));
        const ConversionOutcome outcome = runToEnd(job);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.exitCode, 3);
        QVERIFY(!outcome.produced);
        QCOMPARE(outcome.reason, QStringLiteral("cannot read input: not a TIFF file"));
    }

    void encodingsLineOnStandardOutputIsKept()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("out.tif"));
        // The notice on standard error must not disturb the result; only the text after
        // "encodings: " on standard output is kept.
        const QString script = writeScript(dir, QStringLiteral("smallest"),
            "printf 12345 > \"$1\"; echo 'notice: a tag was not copied' >&2; "
            "echo 'encodings: G4, G4, LZW+predictor'");
        ConverterJob job(script, { output }, output);
        const ConversionOutcome outcome = runToEnd(job);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(outcome.produced);
        QCOMPARE(outcome.encodings, QStringLiteral("G4, G4, LZW+predictor"));
    }

    void noEncodingsLineLeavesEncodingsEmpty()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("out.tif"));
        ConverterJob job(writeScript(dir, QStringLiteral("plain"), "printf 1 > \"$1\"; echo 'other words'"),
            { output }, output);
        const ConversionOutcome outcome = runToEnd(job);
        QVERIFY(outcome.produced);
        QVERIFY(outcome.encodings.isEmpty());
    }

    void argumentsArriveWholeWithoutQuoting()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("args.txt"));
        // The script writes each argument it receives on its own line into the log, so spaces,
        // double quotes, $HOME and single quotes must arrive unchanged for the log to equal the
        // list joined by newlines.
        const QString script = writeScript(dir, QStringLiteral("echoargs"),
            QByteArray("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '") + log.toUtf8() + "'");
        const QStringList arguments { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-o"),
            QStringLiteral("/tmp/my out/pelorn12345678.tif"),
            QStringLiteral("/in put/\"quoted\" $HOME 'x'.tif") };
        ConverterJob job(script, arguments, QString());
        runToEnd(job);
        QCOMPARE(QString::fromUtf8(readAll(log)), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void converterThatCannotStartEndsWithAReason_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }
    void converterThatCannotStartEndsWithAReason()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QString program = dir.filePath(QStringLiteral("nconvert"));
        if (exists) {
            program = writeScript(dir, QStringLiteral("nconvert"), "exit 0");
            // The script exists but has only owner read and write, so it cannot be executed, just
            // like the missing program.
            QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ConverterJob job(program, {}, dir.filePath(QStringLiteral("out.tif")));
        QSignalSpy spy(&job, &ConverterJob::finished);
        job.start();
        // The start failure arrives later through the event loop, so a slot connected only after
        // start() still sees it.
        QCOMPARE(spy.size(), 0); // never reported from inside start()
        QVERIFY(spy.wait(10000));
        const ConversionOutcome outcome = spy.first().first().value<ConversionOutcome>();
        QVERIFY(!outcome.started);
        QVERIFY(outcome.exitCode < 0);
        QVERIFY(outcome.reason.startsWith(QStringLiteral("The converter could not be started")));
        QVERIFY(!outcome.produced);
        QVERIFY(!spy.wait(50)); // no second finished()
        QCOMPARE(spy.size(), 1);
    }

    void jobsRunSideBySide()
    {
        QTemporaryDir dir;
        const QString script = writeScript(dir, QStringLiteral("slow"), "sleep 1; printf x > \"$1\"");
        QList<ConverterJob*> jobs;
        QList<QSignalSpy*> spies;
        for (int i = 0; i < 3; ++i) {
            const QString output = dir.filePath(QStringLiteral("out%1").arg(i));
            // Each job has this test object as parent and its own output; all three are started
            // before any is waited for.
            jobs << new ConverterJob(script, { output }, output, this);
            spies << new QSignalSpy(jobs.last(), &ConverterJob::finished);
            jobs.last()->start();
        }
        for (ConverterJob* job : jobs)
            QVERIFY(job->isRunning());
        for (QSignalSpy* spy : spies) {
            // A spy may already hold its signal, caught while an earlier spy's wait ran the event
            // loop, so the size is checked before waiting.
            QVERIFY(spy->size() == 1 || spy->wait(10000));
            QVERIFY(spy->first().first().value<ConversionOutcome>().produced);
        }
        qDeleteAll(spies);
        qDeleteAll(jobs);
    }

    void cancelKillsTheConverterAndReportsNothing()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString script = writeScript(
            dir, QStringLiteral("hangs"), QByteArray("echo $$ > '") + pidFile.toUtf8() + "'; exec sleep 60");
        ConverterJob job(script, {}, QString());
        QSignalSpy spy(&job, &ConverterJob::finished);
        job.start();
        // Waits until the script has written its pid, so cancel() meets a running converter.
        QTRY_VERIFY(!readAll(pidFile).trimmed().isEmpty());
        job.cancel();
        QVERIFY(!job.isRunning());
        const pid_t pid = readAll(pidFile).trimmed().toInt();
        QVERIFY(pid > 0);
        // Killed at once and reaped on the event loop: cancel() did not wait for it (the system still
        // holds the ended process until Qt's event loop reaps it), and then it is gone.
        QCOMPARE(::kill(pid, 0), 0);
        // Signal 0 only tests whether the process exists; -1 means it has been reaped.
        QTRY_COMPARE(::kill(pid, 0), -1); // the converter process is gone
        QVERIFY(!spy.wait(100)); // a cancelled job reports nothing, not even late
        QCOMPARE(spy.size(), 0);
        // The outcome is still marked cancelled even though it is never emitted.
        QVERIFY(job.outcome().cancelled);
    }
};

QTEST_GUILESS_MAIN(TestConverterJob)
#include "test_converterjob.moc"

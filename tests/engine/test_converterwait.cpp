/*
 * Runs small /bin/sh scripts in place of the converter through ConverterWait::runAndWait. It
 * checks whether the program started, its exit code, the reason taken from stderr, and the texts
 * and values sent to a ProgressSink. A quick run leaves only the base text. A run lasting several
 * seconds shows a ", Please wait.. N" counter, sets the given value once and ends on the base
 * text. abort, called from a timer during the wait, ends a running script, and a program that
 * cannot start returns with nothing shown.
 */
#include "engine/ConverterWait.h"
#include "engine/ProgressSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

// Records every progress call in order, so tests compare whole sequences.
struct RecordingBar : ProgressSink {
    QStringList texts;
    QList<int> values;
    void setProgressValue(int value) override { values.append(value); }
    void setProgressText(const QString& text) override { texts.append(text); }
};

// The script is made executable for its owner so that its path can be run directly as the program.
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

// Unreadable files give an empty array; a missing pid file then reads as pid 0 and fails the pid >
// 0 check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// RunAndWait against fake converters (shell scripts).
class TestConverterWait : public QObject {
    Q_OBJECT
private slots:
    void quickConverterLeavesTheBaseText()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        ConverterWait wait;
        const WaitOutcome outcome = wait.runAndWait(writeScript(dir, QStringLiteral("ok"), "exit 0"), {}, bar,
            QStringLiteral("Processing: a.tif"), 33, 3);
        QVERIFY(outcome.started);
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(bar.texts, QStringList { QStringLiteral("Processing: a.tif") });
        QVERIFY(bar.values.isEmpty());
        // isWaiting is false again once runAndWait has returned.
        QVERIFY(!wait.isWaiting());
    }

    void emptyBaseTextBecomesProgressBar()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        // An empty base text is shown as "Progress Bar".
        ConverterWait().runAndWait(
            writeScript(dir, QStringLiteral("ok"), "exit 0"), {}, bar, QString(), 0, 1);
        QCOMPARE(bar.texts, QStringList { QStringLiteral("Progress Bar") });
    }

    void exitCodeAndFirstErrorLineAreKept()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        // The stdout line is not used, the blank stderr line is passed over, the surrounding
        // spaces are trimmed and the later "more" line is dropped.
        const QString script = writeScript(dir, QStringLiteral("fails"),
            "echo 'usage text' ; echo '' >&2; echo '  cannot read input: not a TIFF file  ' >&2; echo more "
            ">&2; exit 3");
        const WaitOutcome outcome = ConverterWait().runAndWait(script, {}, bar, QStringLiteral("x"), 0, 1);
        QCOMPARE(outcome.exitCode, 3);
        QCOMPARE(outcome.reason, QStringLiteral("cannot read input: not a TIFF file"));
    }

    void argumentsArriveWholeWithoutQuoting()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        const QString log = dir.filePath(QStringLiteral("args.txt"));
        // The script writes each argument it receives on its own line. Spaces, double and single
        // quotes and $HOME reach it unchanged, so the arguments are passed as a list and not
        // through a shell command line.
        const QString script = writeScript(dir, QStringLiteral("echoargs"),
            QByteArray("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '") + log.toUtf8() + "'");
        const QStringList arguments { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-o"),
            QStringLiteral("/tmp/my out/pelorn12345678.tif"),
            QStringLiteral("/in put/\"quoted\" $HOME 'x'.tif") };
        ConverterWait().runAndWait(script, arguments, bar, QStringLiteral("x"), 0, 1);
        QCOMPARE(QString::fromUtf8(readAll(log)), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void converterThatCannotStartReturnsAtOnce_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }
    // "missing" names a file that does not exist. "not executable" writes the script and then
    // removes its execute bit. Both must give started false, a negative exit code, a non-empty
    // reason and no progress calls.
    void converterThatCannotStartReturnsAtOnce()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QString program = dir.filePath(QStringLiteral("nconvert"));
        if (exists) {
            program = writeScript(dir, QStringLiteral("nconvert"), "exit 0");
            QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        RecordingBar bar;
        const WaitOutcome outcome = ConverterWait().runAndWait(program, {}, bar, QStringLiteral("x"), 10, 2);
        QVERIFY(!outcome.started);
        QVERIFY(outcome.exitCode < 0);
        QVERIFY(!outcome.reason.isEmpty());
        QVERIFY(bar.texts.isEmpty());
        QVERIFY(bar.values.isEmpty());
    }

    void slowConverterShowsTheCounterAfterFiveSeconds()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        // The script sleeps 8 seconds, which leaves time for counter texts 0 and 1 before it
        // exits.
        const QString script = writeScript(dir, QStringLiteral("slow"), "sleep 8");
        ConverterWait().runAndWait(script, {}, bar, QStringLiteral("Processing: b.tif"), 50, 4);
        QVERIFY(bar.texts.size() >= 3);
        QCOMPARE(bar.texts.first(), QStringLiteral("Processing: b.tif, Please wait.. 0"));
        QCOMPARE(bar.texts.at(1), QStringLiteral("Processing: b.tif, Please wait.. 1"));
        QCOMPARE(bar.texts.last(), QStringLiteral("Processing: b.tif"));
        // The value, 50 here, is set once for the whole slow run.
        QCOMPARE(bar.values, QList<int> { 50 });
    }

    void abortKillsTheRunningConverter()
    {
        QTemporaryDir dir;
        RecordingBar bar;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        // exec replaces the shell with sleep under the same PID, so the PID written to the file is
        // the process that abort must end.
        const QString script = writeScript(
            dir, QStringLiteral("hangs"), QByteArray("echo $$ > '") + pidFile.toUtf8() + "'; exec sleep 60");
        ConverterWait wait;
        // The timer fires 300 ms in, while runAndWait is still waiting, so the wait must keep
        // processing events for it to run.
        QTimer::singleShot(300, [&] {
            QVERIFY(wait.isWaiting());
            wait.abort();
        });
        const WaitOutcome outcome = wait.runAndWait(script, {}, bar, QStringLiteral("x"), 0, 1);
        QVERIFY(outcome.started);
        QVERIFY(outcome.exitCode != 0);
        const pid_t pid = readAll(pidFile).trimmed().toInt();
        QVERIFY(pid > 0);
        // kill with signal 0 only tests whether the process exists, and -1 means it cannot be
        // signalled.
        QCOMPARE(::kill(pid, 0), -1); // the converter process is gone
    }
};

QTEST_GUILESS_MAIN(TestConverterWait)
#include "test_converterwait.moc"

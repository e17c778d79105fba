/*
 * Runs one converter process and waits for it inside a local event loop, so window events keep
 * being handled. Error output is collected up to 4096 bytes while the process runs. A timer
 * redraws the bar on each tick. m_process and m_loop are set only while the loop runs, so abort,
 * when called from an event handled inside that loop, can kill the process and quit the loop.
 */
#include "engine/ConverterWait.h"

#include "engine/ProgressSink.h"
#include "engine/WaitTicks.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

constexpr qsizetype kErrorOutputCap = 4096;
constexpr qsizetype kReasonCap = 200;

// Changes only the bar parts that WaitTicks returns for this tick, so one tick may set the text,
// the value, both or neither.
void showTick(int tick, ProgressSink& bar, const QString& baseText, int baseValue, int jobCount)
{
    const WaitTicks::TickDisplay display = WaitTicks::displayAtTick(tick, baseText, baseValue, jobCount);
    if (display.text)
        bar.setProgressText(*display.text);
    if (display.value)
        bar.setProgressValue(*display.value);
}

} // namespace

QString firstReasonLine(const QByteArray& errorOutput)
{
    const QList<QByteArray> lines = errorOutput.split('\n');
    for (const QByteArray& line : lines) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty())
            return text.left(kReasonCap);
    }
    return QString();
}

WaitOutcome ConverterWait::runAndWait(const QString& program, const QStringList& arguments, ProgressSink& bar,
    const QString& baseText, int baseValue, int jobCount)
{
    WaitOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray errorOutput;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&process, &errorOutput] {
        const QByteArray chunk = process.readAllStandardError();
        // Once the cap is reached, later chunks are read and dropped. A chunk that crosses the cap
        // is cut, so with 4000 bytes held, 500 new bytes keep only 96.
        if (errorOutput.size() < kErrorOutputCap)
            errorOutput += chunk.left(kErrorOutputCap - errorOutput.size());
    });
    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.exitCode = kStartFailure + static_cast<int>(process.error());
        outcome.reason = QStringLiteral("The converter could not be started: ") + process.errorString();
        return outcome;
    }
    outcome.started = true;

    QEventLoop loop;
    QTimer ticker;
    int tick = 0;
    ticker.setInterval(WaitTicks::kTickMilliseconds);
    QObject::connect(
        &ticker, &QTimer::timeout, [&] { showTick(++tick, bar, baseText, baseValue, jobCount); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    m_process = &process;
    m_loop = &loop;
    // The process may already have ended before finished was connected; entering the loop then
    // would wait for a signal that never comes.
    if (process.state() != QProcess::NotRunning) {
        ticker.start();
        loop.exec();
    }
    ticker.stop();
    m_process = nullptr;
    m_loop = nullptr;
    // After abort quits the loop, the process may still be running; it is killed and reaped so
    // that the exit status below is final.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    errorOutput += process.readAllStandardError();
    // A crash or kill is reported as -1, not as whatever exit code QProcess holds.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.reason = firstReasonLine(errorOutput);
    bar.setProgressText(WaitTicks::textAfterWait(baseText));
    return outcome;
}

void ConverterWait::abort()
{
    if (m_process)
        m_process->kill();
    if (m_loop)
        m_loop->quit();
}

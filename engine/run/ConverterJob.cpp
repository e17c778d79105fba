/*
 * Runs one converter process per job and turns its end into exactly one ConversionOutcome. The
 * constructor wires the process's output and end signals, and start() launches it. Output is
 * gathered into capped buffers as it arrives. Either processFinished() or a failed start leads to
 * complete(), which measures the output file on Qt's thread pool and then emits finished().
 * cancel() sets m_done and hands a running process to killAndReapLater(), so no outcome follows
 * it.
 */
#include "engine/run/ConverterJob.h"

#include "engine/run/FileSize.h"
#include "fs/PathHelpers.h"

#include <QFuture>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace {

// Caps how much error output is kept: only its first line is ever used, and reasons are cut to
// kReasonCap characters.
constexpr qsizetype kErrorOutputCap = 4096;
constexpr qsizetype kReasonCap = 200;
// Method 9 names every page's encoding on one line: room for the longest files.
constexpr qsizetype kStandardOutputCap = 4 << 20;
// Kills a process that was handed over by its job; it deletes itself once the system has reaped
// it, on the event loop, so no thread waits for it.
void killAndReapLater(QProcess* process)
{
    // Detached from the job, so deleting the job cannot delete a process that is still running.
    process->setParent(nullptr);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that never started emits no finished(), so this is its only path to deletion.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->kill();
}

} // namespace

QString firstReasonLine(const QByteArray& errorOutput)
{
    // Empty and all-blank lines are skipped. For example, "\n  disk full \n" gives "disk full".
    const QList<QByteArray> lines = errorOutput.split('\n');
    for (const QByteArray& line : lines) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty())
            return text.left(kReasonCap);
    }
    return QString();
}

QString encodingsLine(const QByteArray& standardOutput)
{
    // Only the first line with this prefix counts. Its remainder is trimmed and decoded as UTF-8.
    static const QByteArray prefix = QByteArrayLiteral("encodings: ");
    const QList<QByteArray> lines = standardOutput.split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size())).trimmed();
    }
    return QString();
}

ConverterJob::ConverterJob(
    const QString& program, const QStringList& arguments, const QString& outputPath, QObject* parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    m_outcome.outputPath = outputPath;
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    // With no standard input, the converter cannot wait on a read that never comes.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardError, this, &ConverterJob::collectErrorOutput);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ConverterJob::collectStandardOutput);
    connect(m_process, &QProcess::finished, this,
        [this](int code, QProcess::ExitStatus status) { processFinished(code, int(status)); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) { processError(e); });
}

ConverterJob::~ConverterJob()
{
    // A running process is killed and handed over rather than destroyed with the job.
    if (isRunning())
        cancel();
}

void ConverterJob::start()
{
    if (!m_process)
        return; // cancelled before it started
    m_outcome.started = true;
    m_process->start();
}

bool ConverterJob::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void ConverterJob::cancel()
{
    m_done = true; // nothing more is reported
    m_outcome.cancelled = true;
    if (!m_process)
        return;
    // Cuts every connection to this job, so no later output, error or end of the old process
    // reaches it.
    m_process->disconnect(this);
    // A process that is not running stays a child of this job and goes with it.
    if (m_process->state() != QProcess::NotRunning)
        killAndReapLater(std::exchange(m_process, nullptr));
}

void ConverterJob::collectErrorOutput()
{
    const QByteArray chunk = m_process->readAllStandardError();
    // Everything is read, so the pipe drains, but only up to the cap is kept. For example, with
    // 4000 bytes held, a 300-byte chunk adds 96.
    if (m_errorOutput.size() < kErrorOutputCap)
        m_errorOutput += chunk.left(kErrorOutputCap - m_errorOutput.size());
}

void ConverterJob::collectStandardOutput()
{
    const QByteArray chunk = m_process->readAllStandardOutput();
    if (m_standardOutput.size() < kStandardOutputCap)
        m_standardOutput += chunk.left(kStandardOutputCap - m_standardOutput.size());
}

void ConverterJob::processError(int error)
{
    // A failed start is only handled once, and never after cancel().
    if (error != QProcess::FailedToStart || m_done)
        return; // a crash also ends with finished()
    m_outcome.started = false;
    // QProcess::FailedToStart is 0, so the exit code is kStartFailure itself.
    m_outcome.exitCode = kStartFailure + error;
    m_outcome.reason = QStringLiteral("The converter could not be started: ") + m_process->errorString();
    // Reported on the next turn of the event loop, never from inside start().
    QMetaObject::invokeMethod(this, &ConverterJob::complete, Qt::QueuedConnection);
}

void ConverterJob::processFinished(int exitCode, int exitStatus)
{
    // Whatever output is still buffered is read before the buffers are parsed.
    collectErrorOutput();
    collectStandardOutput();
    m_outcome.encodings = encodingsLine(m_standardOutput);
    // A crash gives -1 whatever code QProcess reports.
    m_outcome.exitCode = exitStatus == QProcess::NormalExit ? exitCode : -1;
    m_outcome.reason = firstReasonLine(m_errorOutput);
    complete();
}

void ConverterJob::complete()
{
    // Guards against a second report, and against one after cancel().
    if (m_done)
        return;
    m_done = true;
    // The output is measured on Qt's thread pool, never on the caller's (the window's) thread.
    const QString output = m_outcome.outputPath;
    QtConcurrent::run([output] {
        const bool produced = !output.isEmpty() && isRegularFile(output);
        // An existing regular file whose size cannot be read counts as produced with 0 bytes. A
        // missing file gives -1.
        return produced ? qMax<qint64>(fileSizeBytes(output), 0) : qint64(-1);
    }).then(this, [this](qint64 outputBytes) {
        // cancel() may come while the size is being measured; the outcome is then dropped.
        if (m_outcome.cancelled)
            return;
        m_outcome.produced = outputBytes >= 0;
        m_outcome.outputBytes = outputBytes;
        emit finished(m_outcome);
    });
}

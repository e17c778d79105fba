/*
 * Runs the converter over a list of inputs, with at most m_maxConverters at once. start() resets
 * the run. startMore() then prepares one input at a time on Qt's thread pool, prepared() admits or
 * skips it, and startFile() launches a ConverterJob. Each converterDone() queues startMore()
 * again, and finish() removes the converter before announcing the end. stop() marks and cleans up
 * what is left, cancel() drops everything without a finished() signal, and drain() lets the
 * running files end. m_generation drops thread-pool results that belong to an earlier state.
 */
#include "engine/run/Reduction.h"

#include "engine/run/ConverterJob.h"
#include "engine/run/FileSize.h"
#include "engine/run/MethodTable.h"
#include "engine/run/RunFolder.h"
#include "engine/run/RunRows.h"
#include "fs/PathHelpers.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

// At least one converter runs at a time; for example, 0 or -3 becomes 1.
Reduction::Reduction(int maxConverters, QObject* parent)
    : QObject(parent)
    , m_maxConverters(qMax(1, maxConverters))
    , m_rows(std::make_shared<RunRows>())
{
}

Reduction::~Reduction()
{
    // Jobs still running are cancelled, so their processes are reaped later rather than waited
    // for.
    killRunning();
}

const QList<ResultRow>& Reduction::rows() const
{
    return m_rows->all();
}

void Reduction::deployConverter(const QString& tempFolder, const QByteArray& converterImage)
{
    m_folder = RunFolder::createWithConverter(tempFolder, converterImage);
}

void Reduction::start(const QStringList& inputs, int methodNumber)
{
    // A second start() while a run is going is ignored.
    if (m_running)
        return;
    m_inputs = inputs;
    m_method = methodNumber;
    m_rows->clear();
    m_namesTaken.clear();
    m_next = 0;
    m_running = true;
    m_draining = false;
    m_preparing = false;
    // Results of a preparation or finish from a previous run now carry an old generation and are
    // dropped.
    ++m_generation;
    startMore();
}

// One input is measured at a time, so rows are added in the order of the inputs.
void Reduction::startMore()
{
    if (!m_running || m_preparing)
        return;
    // A new input is taken only when not draining, below the converter limit, and with inputs
    // left. With a limit of 2 and two files running, the run waits for a converterDone().
    if (!m_draining && m_runningFiles.size() < m_maxConverters && m_next < m_inputs.size()) {
        prepareFile(m_next++);
        return;
    }
    // The run ends once nothing is running and either draining was asked for or every input has
    // been taken.
    if (m_runningFiles.isEmpty() && (m_draining || m_next >= m_inputs.size()))
        finish();
}

// The input's size and identity, and a fresh output name in the run folder,
// are found on Qt's thread pool; prepared() goes on on this object's thread.
void Reduction::prepareFile(int index)
{
    m_preparing = true;
    const QString input = m_inputs.at(index);
    const std::shared_ptr<RunFolder> folder = m_folder;
    // Captured so that a result arriving after stop(), cancel() or a new start() is ignored.
    const int generation = m_generation;
    QtConcurrent::run([input, folder] {
        Preparation preparation;
        preparation.bytesBefore = fileSizeBytes(input);
        preparation.identity = FileIdentity::of(input);
        // False when no converter was deployed or the folder has gone; no output path is drawn
        // then.
        preparation.folderReady = folder && folder->exists();
        if (preparation.folderReady)
            preparation.reducedPath = folder->freshReducedPath(input);
        return preparation;
    }).then(this, [this, index, generation](const Preparation& preparation) {
        if (generation == m_generation && m_running)
            prepared(index, preparation);
    });
}

// The file's row is added; the converter starts unless the admission refuses the file.
void Reduction::prepared(int index, const Preparation& preparation)
{
    m_preparing = false;
    ResultRow row;
    row.inputPath = m_inputs.at(index);
    row.bytesBefore = preparation.bytesBefore;
    row.inputIdentity = preparation.identity;
    // Rows are indexed by input index. Each prepared input appends exactly one row, either in
    // admitted() when refused or in startFile().
    if (admitted(index, row))
        startFile(index, row, preparation);
    startMore();
}

void Reduction::startFile(int index, ResultRow row, const Preparation& preparation)
{
    const QString input = row.inputPath;
    emit fileBegun(index, static_cast<int>(m_inputs.size()), input);
    m_rows->append(row);
    emit rowAdded(index, row);

    // Without a folder, the file still goes through converterDone(). The outcome produces nothing,
    // so the row ends Failed with this reason.
    if (!preparation.folderReady) {
        ConversionOutcome none;
        none.reason = QStringLiteral("There is no run folder for the converter.");
        // The null-job entry counts against the converter limit and keeps the run from finishing
        // until converterDone() removes it.
        m_runningFiles.append({ nullptr, index });
        QMetaObject::invokeMethod(
            this, [this, index, none] { converterDone(index, none); }, Qt::QueuedConnection);
        return;
    }
    row.reducedPath = preparation.reducedPath;
    // The output path is stored before the converter starts, so stop() can delete a partial
    // output.
    m_rows->replace(index, row);
    emit converterStarted(index);
    emit rowUpdated(index, row);
    auto* job = new ConverterJob(m_folder->converterPath(),
        MethodTable::converterArguments(m_method, row.reducedPath, input), row.reducedPath, this);
    connect(job, &ConverterJob::finished, this,
        [this, index](const ConversionOutcome& outcome) { converterDone(index, outcome); });
    m_runningFiles.append({ job, index });
    job->start();
}

// The first name of a file already in this run, if the row's file is one.
std::optional<QString> Reduction::earlierName(const ResultRow& row)
{
    if (!m_oneRowPerFile)
        return std::nullopt;
    // The name is recorded here before m_admission runs, so a file that the admission refuses
    // still counts as taken for later names.
    return m_namesTaken.earlierName(row.inputIdentity, row.inputPath);
}

bool Reduction::admitted(int index, ResultRow& row)
{
    std::optional<QString> refusal;
    if (const std::optional<QString> first = earlierName(row)) {
        row.earlierName = *first;
        refusal = QStringLiteral("the same file as %1").arg(*first);
    } else if (m_admission) {
        refusal = m_admission(index, row);
    }
    if (!refusal)
        return true;
    // A refused file is added and finished at once, and no converter runs for it.
    row.state = RowState::Skipped;
    row.failureReason = *refusal;
    m_rows->append(row);
    emit rowAdded(index, row);
    emit fileFinished(index, row);
    return false;
}

void Reduction::converterDone(int index, const ConversionOutcome& outcome)
{
    // Late outcomes after stop() or cancel() are ignored.
    if (!m_running)
        return;
    for (qsizetype at = 0; at < m_runningFiles.size(); ++at) {
        if (m_runningFiles.at(at).index != index)
            continue;
        // Deleted later, because this may be running inside the job's own finished() signal.
        if (ConverterJob* job = m_runningFiles.at(at).job)
            job->deleteLater();
        m_runningFiles.removeAt(at);
        break;
    }
    emit converterEnded(index, outcome.started, static_cast<int>(m_runningFiles.size()));
    ResultRow row = m_rows->at(index);
    row.exitCode = outcome.exitCode;
    // Both an output file and exit code 0 are needed. Exit 0 with no file, or a file with exit 1,
    // gives Failed.
    row.state = outcome.produced && outcome.exitCode == 0 ? RowState::Reduced : RowState::Failed;
    if (row.reduced()) {
        row.bytesAfter = outcome.outputBytes;
        row.encodings = outcome.encodings;
    } else {
        row.failureReason = outcome.reason;
    }
    m_rows->replace(index, row);
    const ResultRow finished = row;
    emit rowUpdated(index, finished);
    emit fileFinished(index, finished);
    // The next file starts on the next turn of the event loop, so the windows
    // repaint between files.
    if (m_running)
        QMetaObject::invokeMethod(this, &Reduction::startMore, Qt::QueuedConnection);
}

// The converter is removed from the run folder on Qt's thread pool; the run
// ends when that is done.
void Reduction::finish()
{
    const std::shared_ptr<RunFolder> folder = m_folder;
    // Each finish() takes a new generation, so only the latest pending one can announce the end.
    const int generation = ++m_generation;
    QtConcurrent::run([folder] {
        if (folder)
            folder->removeConverter();
    }).then(this, [this, generation] {
        // After cancel() or stop(), m_running is false and no second finished() follows.
        if (generation == m_generation && m_running)
            announceFinished();
    });
}

void Reduction::announceFinished()
{
    m_running = false;
    emit finished();
}

void Reduction::killRunning()
{
    // Cancelled jobs emit no finished(). Entries without a job have nothing to kill.
    for (const Running& running : std::as_const(m_runningFiles)) {
        if (!running.job)
            continue;
        running.job->cancel();
        running.job->deleteLater();
    }
}

void Reduction::cancel()
{
    // Nothing is marked and finished() is not emitted; the run simply ends.
    m_running = false;
    m_preparing = false;
    ++m_generation;
    killRunning();
    // With the list empty and m_running false, a queued converterDone() finds nothing to do.
    m_runningFiles.clear();
    if (m_folder)
        m_folder->remove();
}

void Reduction::drain()
{
    if (!m_running)
        return;
    // No new inputs are taken, and the running files end normally. The inputs not begun get no
    // rows on this path.
    m_draining = true;
    QMetaObject::invokeMethod(this, &Reduction::startMore, Qt::QueuedConnection);
}

// Every input the run had not begun gets its row, so the results list the whole job.
void Reduction::addNotStartedRows()
{
    for (; m_next < m_inputs.size(); ++m_next) {
        ResultRow row;
        row.inputPath = m_inputs.at(m_next);
        // Measured here on the calling thread, unlike the prepared inputs.
        row.bytesBefore = fileSizeBytes(row.inputPath);
        row.state = RowState::NotStarted;
        row.failureReason = QStringLiteral("Not started: the run was stopped first.");
        m_rows->append(row);
        emit rowAdded(m_next, row);
    }
}

void Reduction::stop()
{
    if (!m_running)
        return;
    ++m_generation; // a file being measured gets a NotStarted row below
    // prepareFile() had already advanced m_next, so stepping back lets that input get a NotStarted
    // row.
    if (std::exchange(m_preparing, false))
        --m_next;
    killRunning();
    const QList<Running> stopped = std::exchange(m_runningFiles, {});
    for (const Running& running : stopped) {
        ResultRow row = m_rows->at(running.index);
        // A partial output is deleted before the row is marked Stopped.
        if (!row.reducedPath.isEmpty())
            quietDelete(row.reducedPath);
        row.state = RowState::Stopped;
        row.failureReason = QStringLiteral("Stopped before this file was done.");
        m_rows->replace(running.index, row);
        emit rowUpdated(running.index, row);
    }
    addNotStartedRows();
    if (m_folder) {
        QStringList keep;
        for (const ResultRow& row : m_rows->all())
            if (row.reduced())
                keep.append(row.reducedPath);
        // Only the outputs of Reduced rows stay in the run folder. The converter is removed at
        // once here, not on the thread pool.
        m_folder->removeFilesExcept(keep);
        m_folder->removeConverter();
    }
    // finished() is emitted directly from stop().
    announceFinished();
}

#include "engine/run/Reduction.h"

#include "engine/run/ConverterJob.h"
#include "engine/run/FileSize.h"
#include "engine/run/MethodTable.h"
#include "engine/run/RunFolder.h"
#include "engine/run/RunRows.h"
#include "engine/run/TickSource.h"
#include "engine/run/WaitTicks.h"
#include "fs/PathHelpers.h"

Reduction::Reduction(int maxConverters, TickSource* ticks, QObject* parent)
    : QObject(parent)
    , m_maxConverters(qMax(1, maxConverters))
    , m_rows(std::make_shared<RunRows>())
    , m_ticker(ticks ? ticks : new TimerTicks(WaitTicks::kTickMilliseconds, this))
{
    connect(m_ticker, &TickSource::tick, this, &Reduction::showTick);
}

Reduction::~Reduction()
{
    killRunning();
}

const QList<ResultRow>& Reduction::rows() const
{
    return m_rows->all();
}

void Reduction::deployConverter(const QString& tempFolder, const QByteArray& converterImage)
{
    m_folder = std::make_shared<RunFolder>(tempFolder);
    m_folder->deployConverter(converterImage);
}

void Reduction::start(const QStringList& inputs, int methodNumber)
{
    if (m_running)
        return;
    m_inputs = inputs;
    m_method = methodNumber;
    m_rows->clear();
    m_namesTaken.clear();
    m_next = 0;
    m_running = true;
    m_draining = false;
    startMore();
}

void Reduction::startMore()
{
    while (m_running && !m_draining && m_runningFiles.size() < m_maxConverters && m_next < m_inputs.size())
        startFile(m_next++);
    if (m_running && m_runningFiles.isEmpty() && (m_draining || m_next >= m_inputs.size()))
        finish();
}

// The file's row is added; the converter starts unless the admission refuses the file.
void Reduction::startFile(int index)
{
    const QString input = m_inputs.at(index);
    ResultRow row;
    row.inputPath = input;
    row.bytesBefore = fileSizeBytes(input);
    row.sizeBefore = FormatFileSize(row.bytesBefore);
    row.inputIdentity = FileIdentity::of(input);
    if (!admitted(index, row))
        return;
    showProgressFor(index);
    m_rows->append(row);
    emit rowAdded(index, row);

    if (!m_folder || !m_folder->exists()) {
        ConversionOutcome none;
        none.reason = QStringLiteral("There is no run folder for the converter.");
        m_runningFiles.append({ nullptr, index });
        QMetaObject::invokeMethod(
            this, [this, index, none] { converterDone(index, none); }, Qt::QueuedConnection);
        return;
    }
    row.reducedPath = m_folder->freshReducedPath(input);
    m_rows->replace(index, row);
    m_tick = 0;
    m_ticker->start();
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
    if (!m_oneRowPerFile || !row.inputIdentity.valid)
        return std::nullopt;
    const auto key = qMakePair(quint64(row.inputIdentity.device), quint64(row.inputIdentity.inode));
    const auto found = m_namesTaken.constFind(key);
    if (found == m_namesTaken.constEnd()) {
        m_namesTaken.insert(key, row.inputPath);
        return std::nullopt;
    }
    return *found;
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
    row.state = RowState::Skipped;
    row.failureReason = *refusal;
    row.sizeAfter = QStringLiteral("Skipped");
    m_rows->append(row);
    emit rowAdded(index, row);
    emit fileFinished(index, row);
    return false;
}

void Reduction::showProgressFor(int index)
{
    const int jobCount = static_cast<int>(m_inputs.size());
    m_baseValue = WaitTicks::roundHalfEven((index + 1) * 100.0 / jobCount);
    m_baseText = QStringLiteral("Processing: ") + namePart(m_inputs.at(index));
    emit progressValueChanged(m_baseValue);
    emit progressTextChanged(m_baseText);
}

void Reduction::showTick()
{
    const WaitTicks::TickDisplay display
        = WaitTicks::displayAtTick(++m_tick, m_baseText, m_baseValue, static_cast<int>(m_inputs.size()));
    if (display.text)
        emit progressTextChanged(*display.text);
    if (display.value)
        emit progressValueChanged(*display.value);
}

void Reduction::converterDone(int index, const ConversionOutcome& outcome)
{
    if (!m_running)
        return;
    for (qsizetype at = 0; at < m_runningFiles.size(); ++at) {
        if (m_runningFiles.at(at).index != index)
            continue;
        if (ConverterJob* job = m_runningFiles.at(at).job)
            job->deleteLater();
        m_runningFiles.removeAt(at);
        break;
    }
    if (m_runningFiles.isEmpty())
        m_ticker->stop();
    if (outcome.started)
        emit progressTextChanged(WaitTicks::textAfterWait(m_baseText));
    ResultRow row = m_rows->at(index);
    row.exitCode = outcome.exitCode;
    row.state = outcome.produced && outcome.exitCode == 0 ? RowState::Reduced : RowState::Failed;
    if (row.reduced()) {
        row.bytesAfter = outcome.outputBytes;
        row.sizeAfter = FormatFileSize(row.bytesAfter);
        row.encodings = outcome.encodings;
    } else {
        row.sizeAfter = QString::fromLatin1(kFailToReduce);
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

void Reduction::finish()
{
    m_running = false;
    if (m_folder)
        m_folder->removeConverter();
    emit progressValueChanged(0);
    emit progressTextChanged(QStringLiteral("Progress Bar"));
    emit finished();
}

void Reduction::killRunning()
{
    m_ticker->stop();
    for (const Running& running : std::as_const(m_runningFiles)) {
        if (!running.job)
            continue;
        running.job->cancel();
        running.job->deleteLater();
    }
}

void Reduction::cancel()
{
    m_running = false;
    killRunning();
    m_runningFiles.clear();
    if (m_folder)
        m_folder->remove();
}

void Reduction::drain()
{
    if (!m_running)
        return;
    m_draining = true;
    QMetaObject::invokeMethod(this, &Reduction::startMore, Qt::QueuedConnection);
}

// Every input the run had not begun gets its row, so the results list the whole job.
void Reduction::addNotStartedRows()
{
    for (; m_next < m_inputs.size(); ++m_next) {
        ResultRow row;
        row.inputPath = m_inputs.at(m_next);
        row.bytesBefore = fileSizeBytes(row.inputPath);
        row.sizeBefore = FormatFileSize(row.bytesBefore);
        row.state = RowState::NotStarted;
        row.sizeAfter = QString::fromLatin1(kNotStartedSize);
        row.failureReason = QStringLiteral("Not started: the run was stopped first.");
        m_rows->append(row);
        emit rowAdded(m_next, row);
    }
}

void Reduction::stop()
{
    if (!m_running)
        return;
    killRunning();
    const QList<Running> stopped = std::exchange(m_runningFiles, {});
    for (const Running& running : stopped) {
        ResultRow row = m_rows->at(running.index);
        if (!row.reducedPath.isEmpty())
            quietDelete(row.reducedPath);
        row.state = RowState::Stopped;
        row.sizeAfter = QString::fromLatin1(kStoppedSize);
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
        m_folder->removeFilesExcept(keep);
    }
    finish();
}

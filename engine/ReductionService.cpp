/*
 * Runs the per-file conversion as an asynchronous chain of callbacks. start resets the rows and
 * the index. startNext advances m_index and either starts a file or finishes. Each ConverterJob
 * reports through fileDone, which queues the next startNext. m_running gates each step, so after
 * cancel or stop, late callbacks do nothing. The ticker runs only while a job is live, and it
 * reads the base text and value that startFile sets.
 */
#include "engine/ReductionService.h"

#include "engine/ConverterJob.h"
#include "engine/FileSize.h"
#include "engine/MethodTable.h"
#include "engine/RunFolder.h"
#include "engine/WaitTicks.h"
#include "fs/PathHelpers.h"

ReductionService::ReductionService(QObject* parent)
    : QObject(parent)
{
    m_ticker.setInterval(WaitTicks::kTickMilliseconds);
    connect(&m_ticker, &QTimer::timeout, this, &ReductionService::showTick);
}

ReductionService::~ReductionService()
{
    if (m_job)
        m_job->cancel();
}

void ReductionService::deployConverter(const QString& tempFolder, const QByteArray& converterImage)
{
    m_folder = std::make_shared<RunFolder>(tempFolder);
    m_folder->deployConverter(converterImage);
}

void ReductionService::start(const QStringList& inputs, int methodNumber)
{
    if (m_running)
        return;
    m_inputs = inputs;
    m_method = methodNumber;
    m_rows.clear();
    // Set to -1 so that the first ++m_index gives 0. With an empty input list, startNext finishes
    // at once and emits finished.
    m_index = -1;
    m_running = true;
    startNext();
}

void ReductionService::startNext()
{
    if (!m_running)
        return;
    if (++m_index < m_inputs.size())
        startFile(m_index);
    else
        finish();
}

void ReductionService::startFile(int index)
{
    const QString input = m_inputs.at(index);
    const int jobCount = static_cast<int>(m_inputs.size());
    m_baseValue = WaitTicks::roundHalfEven((index + 1) * 100.0 / jobCount);
    m_baseText = QStringLiteral("Processing: ") + namePart(input);
    emit progressValueChanged(m_baseValue);
    emit progressTextChanged(m_baseText);

    ResultRow row;
    row.inputPath = input;
    row.bytesBefore = fileSizeBytes(input);
    row.sizeBefore = FormatFileSize(row.bytesBefore);
    m_rows.append(row);
    emit rowAdded(index, row);

    if (!m_folder || !m_folder->exists()) {
        ConversionOutcome none;
        none.reason = QStringLiteral("There is no run folder for the converter.");
        // Queued rather than called directly, so this path completes the row after start has
        // returned, just as a real job would.
        QMetaObject::invokeMethod(
            this, [this, none] { fileDone(none); }, Qt::QueuedConnection);
        return;
    }
    m_rows[index].reducedPath = m_folder->freshReducedPath(input);
    emit rowUpdated(index, m_rows.at(index));
    m_job = new ConverterJob(m_folder->converterPath(),
        MethodTable::converterArguments(m_method, m_rows.at(index).reducedPath, input),
        m_rows.at(index).reducedPath, this);
    connect(m_job, &ConverterJob::finished, this, &ReductionService::fileDone);
    m_tick = 0;
    m_ticker.start();
    m_job->start();
}

void ReductionService::showTick()
{
    const WaitTicks::TickDisplay display
        = WaitTicks::displayAtTick(++m_tick, m_baseText, m_baseValue, static_cast<int>(m_inputs.size()));
    if (display.text)
        emit progressTextChanged(*display.text);
    if (display.value)
        emit progressValueChanged(*display.value);
}

void ReductionService::fileDone(const ConversionOutcome& outcome)
{
    // Ignores a completion that arrives after cancel or stop, such as this queued lambda.
    if (!m_running)
        return;
    m_ticker.stop();
    if (m_job) {
        m_job->deleteLater();
        m_job = nullptr;
    }
    // The "after wait" text is shown only when a converter actually ran.
    if (outcome.started)
        emit progressTextChanged(WaitTicks::textAfterWait(m_baseText));
    // m_index still names this file, because the next file starts only on the startNext queued
    // below.
    ResultRow& row = m_rows[m_index];
    row.reduced = outcome.produced;
    if (row.reduced) {
        row.bytesAfter = outcome.outputBytes;
        row.sizeAfter = FormatFileSize(row.bytesAfter);
    } else {
        row.sizeAfter = QString::fromLatin1(kFailToReduce);
        row.failureReason = outcome.reason;
    }
    emit rowUpdated(m_index, row);
    // The next file starts on the next turn of the event loop, so the windows
    // repaint between files.
    QMetaObject::invokeMethod(this, &ReductionService::startNext, Qt::QueuedConnection);
}

void ReductionService::finish()
{
    m_running = false;
    if (m_folder)
        m_folder->removeConverter();
    emit progressValueChanged(0);
    emit progressTextChanged(QStringLiteral("Progress Bar"));
    emit finished();
}

void ReductionService::cancel()
{
    // Unlike stop, this emits no signal, skips finish and removes the whole run folder.
    m_running = false;
    m_ticker.stop();
    if (m_job) {
        m_job->cancel();
        m_job->deleteLater();
        m_job = nullptr;
    }
    if (m_folder)
        m_folder->remove();
}

void ReductionService::stop()
{
    if (!m_running)
        return;
    m_ticker.stop();
    if (m_job) {
        m_job->cancel();
        m_job->deleteLater();
        m_job = nullptr;
    }
    // An empty after-size marks the file that was still converting. Its partial output is deleted
    // and the row is marked as stopped.
    if (m_index >= 0 && m_index < m_rows.size() && m_rows.at(m_index).sizeAfter.isEmpty()) {
        ResultRow& row = m_rows[m_index];
        if (!row.reducedPath.isEmpty())
            quietDelete(row.reducedPath);
        row.reduced = false;
        row.sizeAfter = QString::fromLatin1(kFailToReduce);
        row.failureReason = QStringLiteral("Stopped before this file was done.");
        emit rowUpdated(m_index, row);
    }
    // The reduced files of finished rows are the ones passed as files to keep.
    if (m_folder) {
        QStringList keep;
        for (const ResultRow& row : std::as_const(m_rows))
            if (row.reduced)
                keep.append(row.reducedPath);
        m_folder->removeFilesExcept(keep);
    }
    finish();
}

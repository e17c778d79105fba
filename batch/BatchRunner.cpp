/*
 * Drives one batch run from start to exit code. start() queues Reduction's start, and admission()
 * asks the engine about each input and keeps any refusal by its index. fileFinished() turns each
 * converted file into a PlaceJob task or an outcome, and record() sends every outcome to both the
 * report and the progress. When Reduction finishes, conversionsDone() closes the PlaceJob, whose
 * finished signal reaches runFinished(); that closes the report, removes the run folder and emits
 * the exit code. A stop signal or a report that cannot be written ends the run through the same
 * path.
 */
#include "batch/BatchRunner.h"

#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"
#include "batch/StopSignals.h"
#include "engine/place/OutcomeWords.h"
#include "engine/run/RunFolder.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>

BatchRunner::BatchRunner(const BatchOptions& options, InputList inputs, BatchReport& report,
    BatchProgress& progress, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_policy(placementPolicy(options))
    , m_inputs(std::move(inputs))
    , m_report(report)
    , m_progress(progress)
    , m_reduction(options.jobs)
    , m_placing(options.jobs)
{
    // Sized up front so admission() can write by input index and fileFinished() can read by the
    // same index.
    m_refusals.resize(m_inputs.tasks.size());
    m_reduction.setAdmission([this](int index, const ResultRow&) { return admission(index); });
    m_reduction.setOneRowPerFile(true);
    connect(&m_reduction, &Reduction::fileFinished, this, &BatchRunner::fileFinished);
    connect(&m_reduction, &Reduction::finished, this, &BatchRunner::conversionsDone);
    connect(&m_placing, &PlaceJob::placed, this, &BatchRunner::record);
    connect(&m_placing, &PlaceJob::finished, this, &BatchRunner::runFinished);
}

bool BatchRunner::prepare(const QString& tempFolder, const QByteArray& converterImage, QString& error)
{
    // RunFolder::removeStale and deployConverter report failure by throwing; the message becomes
    // the caller's error.
    try {
        RunFolder::removeStale(tempFolder);
        m_reduction.deployConverter(tempFolder, converterImage);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

void BatchRunner::start(int alreadyDone)
{
    m_progress.begin(int(m_inputs.tasks.size()), m_inputs.totalBytes(), alreadyDone);
    // Started from the event loop, so finished() never comes before start() returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If the run has already ended before this queued call runs, no conversion is started.
            if (!m_finished)
                m_reduction.start(m_inputs.paths(), m_options.methodNumber);
        },
        Qt::QueuedConnection);
}

// The engine's refusal before a converter starts; kept with the input for fileFinished().
std::optional<QString> BatchRunner::admission(int index)
{
    // Reduction only gets the reason text back, so the full outcome is stored here for the report
    // row that fileFinished() writes.
    m_refusals[index] = admit(m_inputs.tasks.at(index), m_policy);
    if (!m_refusals.at(index))
        return std::nullopt;
    return OutcomeWords::reasonText(*m_refusals.at(index));
}

void BatchRunner::fileFinished(int index, const ResultRow& row)
{
    // A skipped row with no stored refusal, a second name of a file, falls back to
    // outcomeOfUnreduced(row).
    if (row.state == RowState::Skipped) {
        // Refused by the admission, or a second name of a file the run has already.
        record(m_refusals.value(index).value_or(outcomeOfUnreduced(row)));
        return;
    }
    // A Ctrl-C on the terminal reaches the converters too; one that ended by
    // it is not a failure of its file.
    if (StopSignals::caught() != 0) {
        // The partial reduced file is deleted and this file gets no report row here, so a resumed
        // run converts it again.
        QFile::remove(row.reducedPath);
        stop(StopSignals::caught());
        return;
    }
    if (!row.reduced()) {
        record(outcomeOfUnreduced(row));
        return;
    }
    // Placing runs in the PlaceJob; each result returns through its placed signal to record().
    m_placing.add(row, m_inputs.tasks.at(index).destination, m_policy, true);
}

void BatchRunner::record(const PlaceOutcome& outcome)
{
    // Failed and NotReduced outcomes both make the exit code 1; skipped files do not.
    if (outcome.status == PlaceStatus::Failed || outcome.status == PlaceStatus::NotReduced)
        ++m_failed;
    // Only the first failed write prints the message and drains Reduction; later outcomes still
    // try to append and still reach the progress.
    if (!m_report.append(outcome) && !m_reportBroken) {
        m_reportBroken = true;
        std::fprintf(stderr, "velmora-batch: cannot write the report; stopping\n");
        m_reduction.drain();
    }
    m_progress.fileDone(outcome);
}

void BatchRunner::stop(int signalNumber)
{
    // The first signal wins, so a second Ctrl-C does not change the exit code.
    if (!m_stopSignal)
        m_stopSignal = signalNumber;
    // With no converters running, conversionsDone() is called directly so the PlaceJob is still
    // closed.
    if (m_reduction.isRunning())
        m_reduction.stop();
    else
        conversionsDone();
}

// Every converter has ended; the files still being placed finish first.
void BatchRunner::conversionsDone()
{
    m_placing.close();
}

void BatchRunner::runFinished()
{
    // The guard keeps the report close, the folder removal and finished() to a single time.
    if (m_finished)
        return;
    m_finished = true;
    m_report.close();
    if (m_reduction.runFolder())
        m_reduction.runFolder()->remove();
    m_progress.end(m_stopSignal != 0);
    // For example, signal 2 gives 130; with no signal the code is 1 when any file failed or the
    // report broke, else 0.
    const int code = m_stopSignal ? 128 + m_stopSignal : ((m_failed > 0 || m_reportBroken) ? 1 : 0);
    emit finished(code);
}

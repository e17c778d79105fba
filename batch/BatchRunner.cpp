#include "batch/BatchRunner.h"

#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"
#include "batch/Refusal.h"
#include "batch/StopSignals.h"
#include "engine/run/EncodingSummary.h"
#include "engine/run/RunFolder.h"
#include "engine/save/SavePlan.h"
#include "engine/save/SaveStep.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace {

QString conversionFailure(const ResultRow& row)
{
    if (!row.failureReason.isEmpty())
        return row.failureReason;
    if (row.exitCode == -1)
        return QStringLiteral("the converter ended abnormally");
    return QStringLiteral("the converter wrote no file (exit code %1)").arg(row.exitCode);
}

QString originalCopiedReason()
{
    return QStringLiteral("the original copied: the result was not smaller");
}

// The one rule for a new file (beside or under --into) that is not smaller than its original: by
// default it is not written (kept-larger); --keep-larger writes it; --copy-larger-originals writes
// a copy of the original instead, by the same safe write. True when the original is to be copied.
bool keepLargerOut(PlannedSave& item, LargerResult larger)
{
    if (item.action != SaveAction::WriteNew || item.bytesBefore < 0 || item.bytesAfter < item.bytesBefore)
        return false;
    switch (larger) {
    case LargerResult::Write:
        return false;
    case LargerResult::KeepOut:
        item.action = SaveAction::KeepLarger;
        return false;
    case LargerResult::CopyOriginal:
        item.source = item.inputPath;
        item.bytesAfter = item.bytesBefore;
        return true;
    }
    return false;
}

RowSaveOutcome notSaved(
    const ResultRow& row, SaveStatus status, const QString& reason, const QString& group = QString())
{
    RowSaveOutcome outcome;
    outcome.inputPath = row.inputPath;
    outcome.bytesBefore = row.bytesBefore;
    outcome.bytesAfter = row.bytesAfter;
    outcome.status = status;
    outcome.reason = reason;
    outcome.group = group;
    return outcome;
}

// A saved file's reason tells the encodings its pages got (method 9), after any reason of its own.
QString withEncodings(const QString& reason, const QString& encodings)
{
    const QString summary = encodingSummary(encodings);
    if (summary.isEmpty() || reason.isEmpty())
        return reason + summary;
    return reason + QStringLiteral("; ") + summary;
}

} // namespace

BatchRunner::BatchRunner(const BatchOptions& options, InputList inputs, BatchReport& report,
    BatchProgress& progress, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_inputs(std::move(inputs))
    , m_report(report)
    , m_progress(progress)
    , m_reduction(options.jobs)
{
    m_reduction.setAdmission([this](const ResultRow& row) { return refusal(row); });
    m_reduction.setOneRowPerFile(true);
    connect(&m_reduction, &Reduction::fileFinished, this,
        [this](int, const ResultRow& row) { fileFinished(row); });
    connect(&m_reduction, &Reduction::finished, this, &BatchRunner::runFinished);
}

bool BatchRunner::prepare(const QString& tempFolder, const QByteArray& converterImage, QString& error)
{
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
    m_progress.begin(int(m_inputs.paths.size()), m_inputs.totalBytes(), alreadyDone);
    // Started from the event loop, so finished() never comes before start() returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_finished)
                m_reduction.start(m_inputs.paths, m_options.methodNumber);
        },
        Qt::QueuedConnection);
}

// A file that needs no converter: it cannot be read, or its destination is
// taken already. Its outcome is kept for fileFinished().
std::optional<QString> BatchRunner::refusal(const ResultRow& row)
{
    const std::optional<Refusal> refused = refusalOf(m_inputs, m_options, row.inputPath, row.bytesBefore);
    if (!refused)
        return std::nullopt;
    ResultRow measured = row;
    if (refused->unreadable)
        measured.bytesBefore = -1;
    m_refused.insert(row.inputPath, notSaved(measured, refused->status, refused->reason));
    return refused->reason;
}

void BatchRunner::fileFinished(const ResultRow& row)
{
    if (row.state == RowState::Skipped) {
        // Refused by refusal(), or a second name of a file the run has already.
        record(m_refused.contains(row.inputPath)
                ? m_refused.take(row.inputPath)
                : notSaved(row, SaveStatus::Skipped, row.failureReason,
                    QStringLiteral("a second name of a file already taken")));
        return;
    }
    // A Ctrl-C on the terminal reaches the converters too; one that ended by
    // it is not a failure of its file.
    if (StopSignals::caught() != 0) {
        QFile::remove(row.reducedPath);
        stop(StopSignals::caught());
        return;
    }
    record(placed(row));
    QFile::remove(row.reducedPath);
}

RowSaveOutcome BatchRunner::placed(const ResultRow& row) const
{
    if (!row.reduced())
        return notSaved(row, SaveStatus::Failed, conversionFailure(row), QStringLiteral("not reduced"));
    const QString destination = m_inputs.destinations.value(row.inputPath);
    // Only --replace ever writes over an original.
    const OverInput overInput
        = m_options.placement == Placement::Replace ? OverInput::ReplaceWhenSmaller : OverInput::Refuse;
    PlannedSave item = planOne(row, destination, overInput);
    // Under --into the mirrored folders are made below DIR, none reached through a link.
    if (m_options.placement == Placement::Into)
        item.root = absoluteClean(m_options.intoFolder);
    item.keepTimes = m_options.keepTimes;
    const bool copyOriginal = keepLargerOut(item, m_options.largerResult);
    RowSaveOutcome saved = carryOut(item, false);
    if (saved.status == SaveStatus::NotReduced)
        return notSaved(row, SaveStatus::Failed, QStringLiteral("the reduced file is missing"));
    if (copyOriginal && saved.status == SaveStatus::Saved)
        saved.reason = originalCopiedReason();
    const bool written = saved.status == SaveStatus::Saved || saved.status == SaveStatus::Replaced;
    // A copied original carries no encodings of the converter.
    const QString reason
        = written && !copyOriginal ? withEncodings(saved.reason, row.encodings) : saved.reason;
    RowSaveOutcome outcome = notSaved(row, saved.status, reason, saved.group);
    outcome.bytesAfter = saved.bytesAfter;
    if (written)
        outcome.destination = saved.destination;
    return outcome;
}

void BatchRunner::record(const RowSaveOutcome& outcome)
{
    if (outcome.status == SaveStatus::Failed)
        ++m_failed;
    if (!m_report.append(outcome) && !m_reportBroken) {
        m_reportBroken = true;
        std::fprintf(stderr, "velmora-batch: cannot write the report; stopping\n");
        m_reduction.drain();
    }
    m_progress.fileDone(outcome);
}

void BatchRunner::stop(int signalNumber)
{
    if (!m_stopSignal)
        m_stopSignal = signalNumber;
    if (m_reduction.isRunning())
        m_reduction.stop();
    else
        runFinished();
}

void BatchRunner::runFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    m_report.close();
    if (m_reduction.runFolder())
        m_reduction.runFolder()->remove();
    m_progress.end(m_stopSignal != 0);
    const int code = m_stopSignal ? 128 + m_stopSignal : ((m_failed > 0 || m_reportBroken) ? 1 : 0);
    emit finished(code);
}

#include "batch/BatchRunner.h"

#include "batch/BatchProgress.h"
#include "batch/BatchReport.h"
#include "batch/StopSignals.h"
#include "engine/ConverterJob.h"
#include "engine/FileSize.h"
#include "engine/MethodTable.h"
#include "engine/RunFolder.h"
#include "engine/SavePlan.h"
#include "engine/SaveStep.h"
#include "fs/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

FileStatus statusFor(SaveStatus status)
{
    switch (status) {
    case SaveStatus::Saved:
        return FileStatus::Saved;
    case SaveStatus::Replaced:
        return FileStatus::Replaced;
    case SaveStatus::KeptLarger:
        return FileStatus::KeptLarger;
    case SaveStatus::SkippedExisting:
        return FileStatus::SkippedExists;
    case SaveStatus::NotReduced:
    case SaveStatus::Failed:
        break;
    }
    return FileStatus::Failed;
}

bool pathIsTaken(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString conversionFailure(const ConversionOutcome& conversion)
{
    if (!conversion.reason.isEmpty())
        return conversion.reason;
    if (conversion.exitCode == -1)
        return QStringLiteral("the converter ended abnormally");
    return QStringLiteral("the converter wrote no file (exit code %1)").arg(conversion.exitCode);
}

} // namespace

BatchRunner::BatchRunner(const BatchOptions& options, QList<WorkItem> items, BatchReport& report,
    BatchProgress& progress, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_items(std::move(items))
    , m_report(report)
    , m_progress(progress)
{
}

BatchRunner::~BatchRunner()
{
    for (const Running& running : std::as_const(m_running))
        running.job->cancel();
}

bool BatchRunner::prepare(const QString& tempFolder, const QByteArray& converterImage, QString& error)
{
    try {
        RunFolder::removeStale(tempFolder);
        m_folder = std::make_unique<RunFolder>(tempFolder);
        m_folder->deployConverter(converterImage);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

void BatchRunner::start(int alreadyDone)
{
    qint64 bytes = 0;
    for (const WorkItem& item : std::as_const(m_items))
        bytes += qMax<qint64>(item.bytes, 0);
    m_progress.begin(int(m_items.size()), bytes, alreadyDone);
    // Started from the event loop, so finished() never comes before start() returns.
    QMetaObject::invokeMethod(this, &BatchRunner::startMore, Qt::QueuedConnection);
}

void BatchRunner::startMore()
{
    while (!m_stopSignal && !m_reportBroken && m_running.size() < m_options.jobs && m_next < m_items.size()) {
        startItem(m_next++);
    }
    if (m_running.isEmpty() && (m_next >= m_items.size() || m_stopSignal || m_reportBroken))
        finish();
}

// The row of a file that needs no converter: it cannot be read, or its
// destination is taken already. Nothing when the file is to be converted.
std::optional<FileOutcome> BatchRunner::outcomeWithoutConverting(const WorkItem& item) const
{
    FileOutcome outcome;
    outcome.path = item.inputPath;
    if (!item.problem.isEmpty()) {
        outcome.reason = item.problem;
        return outcome;
    }
    outcome.bytesBefore = fileSizeBytes(item.inputPath);
    if (outcome.bytesBefore < 0 || !isRegularFile(item.inputPath)) {
        outcome.reason = QStringLiteral("the file is gone or cannot be read");
        return outcome;
    }
    if (m_options.placement != Placement::Replace && pathIsTaken(item.destination)) {
        outcome.status = FileStatus::SkippedExists;
        outcome.reason = QStringLiteral("%1 already exists (skipped)").arg(item.destination);
        return outcome;
    }
    return std::nullopt;
}

// Starts the converter for one file, or writes its row at once when none is needed.
void BatchRunner::startItem(int index)
{
    const WorkItem& item = m_items.at(index);
    if (const std::optional<FileOutcome> early = outcomeWithoutConverting(item)) {
        record(*early);
        return;
    }
    const QString output = m_folder->freshReducedPath(item.inputPath);
    auto* job = new ConverterJob(m_folder->converterPath(),
        MethodTable::converterArguments(m_options.methodNumber, output, item.inputPath), output, this);
    connect(job, &ConverterJob::finished, this,
        [this, job](const ConversionOutcome& conversion) { converterDone(job, conversion); });
    m_running.append({ job, index });
    job->start();
}

void BatchRunner::converterDone(ConverterJob* job, const ConversionOutcome& conversion)
{
    qsizetype at = 0;
    while (at < m_running.size() && m_running.at(at).job != job)
        ++at;
    const int index = m_running.at(at).item;
    m_running.removeAt(at);
    job->deleteLater();
    // A Ctrl-C on the terminal reaches the converters too; one that ended by
    // it is not a failure of its file.
    if (StopSignals::caught() != 0) {
        QFile::remove(conversion.outputPath);
        stop(StopSignals::caught());
        return;
    }
    record(placeResult(m_items.at(index), conversion));
    QFile::remove(conversion.outputPath);
    startMore();
}

FileOutcome BatchRunner::placeResult(const WorkItem& item, const ConversionOutcome& conversion) const
{
    FileOutcome outcome;
    outcome.path = item.inputPath;
    outcome.bytesBefore = item.bytes;
    if (!conversion.produced || conversion.exitCode != 0) {
        outcome.reason = conversionFailure(conversion);
        return outcome;
    }
    outcome.bytesAfter = conversion.outputBytes;
    const QString folder = folderPart(item.destination);
    if (m_options.placement == Placement::Into && !QDir().mkpath(folder)) {
        outcome.reason = QStringLiteral("cannot create the folder %1").arg(folder);
        return outcome;
    }
    ResultRow row;
    row.inputPath = item.inputPath;
    row.reducedPath = conversion.outputPath;
    PlannedSave plan = planSaveTo({ row }, { item.destination }).items.first();
    const bool overOwnInput
        = plan.action == SaveAction::ReplaceOriginal || plan.action == SaveAction::KeepLarger;
    if (overOwnInput && m_options.placement != Placement::Replace)
        plan.action = SaveAction::ExistingFile; // only --replace ever writes over an original
    const RowSaveOutcome saved = carryOut(plan, false);
    outcome.status = statusFor(saved.status);
    outcome.reason = saved.status == SaveStatus::NotReduced ? QStringLiteral("the reduced file is missing")
                                                            : saved.reason;
    return outcome;
}

void BatchRunner::record(const FileOutcome& outcome)
{
    if (outcome.status == FileStatus::Failed)
        ++m_failed;
    if (!m_report.append(outcome) && !m_reportBroken) {
        m_reportBroken = true;
        std::fprintf(stderr, "velmora-batch: cannot write the report; stopping\n");
    }
    m_progress.fileDone(outcome);
}

void BatchRunner::stop(int signalNumber)
{
    if (!m_stopSignal)
        m_stopSignal = signalNumber;
    for (const Running& running : std::as_const(m_running)) {
        running.job->cancel();
        QFile::remove(running.job->outcome().outputPath);
        running.job->deleteLater();
    }
    m_running.clear();
    finish();
}

void BatchRunner::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_report.close();
    if (m_folder)
        m_folder->remove();
    m_progress.end(m_stopSignal != 0);
    const int code = m_stopSignal ? 128 + m_stopSignal : ((m_failed > 0 || m_reportBroken) ? 1 : 0);
    emit finished(code);
}

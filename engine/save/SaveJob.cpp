/*
 * Drives one save as a chain of steps on the event loop. start plans every destination, then the
 * job asks in turn about replacing originals, about larger results and about existing files. An
 * ask method emits its question only when something applies and otherwise calls the next step
 * directly; each answer method queues the next step. Writing then takes the plan items one at a
 * time: writeNext hands one to carryOut on Qt's thread pool, and the watcher's finished signal
 * reaches rowWritten, which records the outcome and calls writeNext again until the plan is used
 * up. m_cancelled is checked before each step, so a cancelled job emits nothing more.
 */
#include "engine/save/SaveJob.h"

#include "engine/save/SaveQuestions.h"
#include "engine/save/SaveStep.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

// The existing-files question lists at most this many destinations; the rest are summed up as "and
// N more".
constexpr int kNamesInQuestion = 10;

// A result that would be written beside or away from its original and is larger than it.
bool isLargerNewCopy(const PlannedSave& item)
{
    // ExistingFile counts as a new copy because it would be written over some other file, not over
    // its own original. A bytesBefore of -1 (size not measured) never makes an item count as
    // larger.
    const bool newCopy = item.action == SaveAction::WriteNew || item.action == SaveAction::ExistingFile;
    return newCopy && item.bytesBefore >= 0 && item.bytesAfter > item.bytesBefore;
}

} // namespace

SaveJob::SaveJob(const QList<ResultRow>& rows, const SaveOptions& options, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
    , m_options(options)
{
    // Each finished write lands in rowWritten on this object's thread, and rowWritten chains the
    // next row.
    connect(&m_writing, &QFutureWatcher<RowSaveOutcome>::finished, this, &SaveJob::rowWritten);
}

SaveJob::~SaveJob()
{
    // A row being written completes on its own; nothing is reported.
    m_writing.disconnect(this);
}

QString SaveJob::replaceOriginalsQuestion(int count)
{
    const QString what = count == 1
        ? QStringLiteral("Replace 1 original file with its reduced file?")
        : QStringLiteral("Replace %1 original files with their reduced files?").arg(count);
    return what + QStringLiteral("\n\nThe originals cannot be brought back.");
}

QString SaveJob::largerResultsQuestion(int count)
{
    if (count == 1)
        return QStringLiteral("1 reduced file is larger than its original. Save it too?");
    return QStringLiteral("%1 reduced files are larger than their originals. Save them too?").arg(count);
}

QString SaveJob::existingFilesQuestion(const QStringList& destinations)
{
    // For example, 13 destinations give the first ten names and "and 3 more", while the head still
    // says 13 files.
    QStringList shown = destinations.mid(0, kNamesInQuestion);
    if (destinations.size() > kNamesInQuestion)
        shown << QStringLiteral("and %1 more").arg(destinations.size() - kNamesInQuestion);
    const QString head = destinations.size() == 1
        ? QStringLiteral("A file already exists where a result would be saved:")
        : QStringLiteral("%1 files already exist where results would be saved:").arg(destinations.size());
    const QString tail = destinations.size() == 1
        ? QStringLiteral("Replace it, skip it, or cancel the save?")
        : QStringLiteral("Replace them, skip them, or cancel the save?");
    return head + QLatin1Char('\n') + shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + tail;
}

void SaveJob::start()
{
    // A second call is ignored, so the plan is made and the questions are asked only once.
    if (m_started)
        return;
    m_started = true;
    m_plan = planSave(m_rows, m_options);
    // Even this early end goes through endLater, so finished() arrives on a later turn of the
    // event loop and never from inside start.
    if (m_plan.folderMissing) {
        endLater(SaveReport::End::FolderMissing);
        return;
    }
    // Queued, so no question is emitted from inside start itself.
    QMetaObject::invokeMethod(this, &SaveJob::askAboutOriginals, Qt::QueuedConnection);
}

void SaveJob::askAboutOriginals()
{
    if (m_cancelled)
        return;
    const int originals = m_plan.count(SaveAction::ReplaceOriginal);
    if (originals > 0)
        emit replaceOriginalsAsked(replaceOriginalsQuestion(originals));
    else
        askAboutLargerResults();
}

void SaveJob::answerReplaceOriginals(bool replace)
{
    // No ends the whole save as Declined, before anything is written.
    if (!replace) {
        endLater(SaveReport::End::Declined);
        return;
    }
    // Queued rather than called, so the next question is not emitted from inside the slot that is
    // handling this answer.
    QMetaObject::invokeMethod(this, &SaveJob::askAboutLargerResults, Qt::QueuedConnection);
}

void SaveJob::askAboutLargerResults()
{
    if (m_cancelled)
        return;
    // ReplaceOriginal items never count here; only WriteNew and ExistingFile items can be larger
    // new copies.
    const auto larger = std::count_if(m_plan.items.cbegin(), m_plan.items.cend(), isLargerNewCopy);
    if (larger > 0)
        emit largerResultsAsked(largerResultsQuestion(int(larger)));
    else
        askAboutExistingFiles();
}

void SaveJob::answerLargerResults(bool saveThem)
{
    if (!saveThem) {
        // Larger ExistingFile items become KeepLarger as well, so they also drop out of the
        // existing-files question.
        for (PlannedSave& item : m_plan.items)
            if (isLargerNewCopy(item))
                item.action = SaveAction::KeepLarger;
    }
    QMetaObject::invokeMethod(this, &SaveJob::askAboutExistingFiles, Qt::QueuedConnection);
}

void SaveJob::askAboutExistingFiles()
{
    if (m_cancelled)
        return;
    QStringList existing;
    for (const PlannedSave& item : std::as_const(m_plan.items))
        if (item.action == SaveAction::ExistingFile)
            existing << item.destination;
    if (existing.isEmpty())
        writeNext();
    else
        emit existingFilesAsked(existingFilesQuestion(existing));
}

void SaveJob::answerExistingFiles(ExistingFilesChoice choice)
{
    if (choice == ExistingFilesChoice::Cancel) {
        endLater(SaveReport::End::Declined);
        return;
    }
    // Skip leaves this false, and so does a save that never asks this question. The flag is copied
    // into each write.
    m_replaceExisting = choice == ExistingFilesChoice::Replace;
    QMetaObject::invokeMethod(this, &SaveJob::writeNext, Qt::QueuedConnection);
}

void SaveJob::writeNext()
{
    if (m_cancelled)
        return;
    // Every plan item, NotReduced and KeepLarger included, goes through carryOut, so each row gets
    // an outcome. This end emits finished() directly, not through endLater.
    if (m_next >= m_plan.items.size()) {
        m_report.end = SaveReport::End::Written;
        emit finished(m_report);
        return;
    }
    // The item and the flag are copied into the lambda, so the pool thread never touches the job's
    // members.
    const PlannedSave item = m_plan.items.at(m_next++);
    const bool replaceExisting = m_replaceExisting;
    m_writing.setFuture(
        QtConcurrent::run([item, replaceExisting] { return carryOut(item, replaceExisting); }));
}

void SaveJob::rowWritten()
{
    if (m_cancelled)
        return;
    // The watcher holds one future at a time: writeNext sets a new one only after this outcome has
    // been taken.
    const RowSaveOutcome outcome = m_writing.result();
    m_report.rows.append(outcome);
    emit rowSaved(outcome);
    writeNext();
}

void SaveJob::endLater(SaveReport::End end)
{
    // The end is set now, but finished() is emitted on a later turn; a cancel in between
    // suppresses it.
    m_report.end = end;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_cancelled)
                return;
            emit finished(m_report);
        },
        Qt::QueuedConnection);
}

void answerQuestionsWith(SaveJob& job, SaveQuestions& questions)
{
    // The job is the context of each connection, so the connections go away with the job. Each
    // answer is given while the signal is being emitted; because the answer methods queue the next
    // step, the asking method returns first.
    QObject::connect(
        &job, &SaveJob::replaceOriginalsAsked, &job, [&job, &questions](const QString& question) {
            job.answerReplaceOriginals(questions.confirmReplacingOriginals(question));
        });
    QObject::connect(&job, &SaveJob::largerResultsAsked, &job, [&job, &questions](const QString& question) {
        job.answerLargerResults(questions.confirmSavingLarger(question));
    });
    QObject::connect(&job, &SaveJob::existingFilesAsked, &job, [&job, &questions](const QString& question) {
        job.answerExistingFiles(questions.askAboutExistingFiles(question));
    });
}

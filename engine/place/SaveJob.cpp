/*
 * Runs one save as a chain of steps on the event loop: start() hands copies of the rows and the
 * policy to planSave on the pool, planned() takes the plan, and each ask step either emits its
 * question and waits for the matching answer call or moves straight on to the next step. An answer
 * that changes the policy is applied again to every planned item with applyDecisions before the
 * next step runs, queued. write() feeds every item to one PlaceJob. m_cancelled is checked at the
 * start of each step, so a cancel stops the chain at its next turn.
 */
#include "engine/place/SaveJob.h"

#include "engine/place/OutcomeWords.h"
#include "engine/place/PlaceJob.h"
#include "engine/place/SaveQuestions.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// The most names namesList is asked to show in one question.
constexpr int kNamesInQuestion = 10;

} // namespace

SaveJob::SaveJob(const QList<ResultRow>& rows, const PlacementPolicy& policy, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
    , m_policy(policy)
{
    // planned() runs on this object's thread once the pool has returned the plan.
    connect(&m_planning, &QFutureWatcher<SavePlan>::finished, this, &SaveJob::planned);
}

SaveJob::~SaveJob()
{
    // A plan being made completes on the pool; nothing is reported.
    m_planning.disconnect(this);
}

QString SaveJob::replaceOriginalsQuestion(int count)
{
    const QString what = count == 1
        ? QStringLiteral("Replace 1 original file with its reduced file?")
        : QStringLiteral("Replace %1 original files with their reduced files?").arg(count);
    return what + QStringLiteral("\n\nThe originals cannot be brought back.");
}

QString SaveJob::largerResultsQuestion(const QStringList& inputs)
{
    const QString head = inputs.size() == 1
        ? QStringLiteral("1 reduced file is not smaller than its original:")
        : QStringLiteral("%1 reduced files are not smaller than their originals:").arg(inputs.size());
    const QString tail
        = inputs.size() == 1 ? QStringLiteral("Save it too?") : QStringLiteral("Save them too?");
    return head + QLatin1Char('\n') + OutcomeWords::namesList(inputs, kNamesInQuestion)
        + QStringLiteral("\n\n") + tail;
}

QString SaveJob::existingFilesQuestion(const QStringList& destinations)
{
    const QString head = destinations.size() == 1
        ? QStringLiteral("A file already exists where a result would be saved:")
        : QStringLiteral("%1 files already exist where results would be saved:").arg(destinations.size());
    const QString tail = destinations.size() == 1
        ? QStringLiteral("Replace it, skip it, or cancel the save?")
        : QStringLiteral("Replace them, skip them, or cancel the save?");
    return head + QLatin1Char('\n') + OutcomeWords::namesList(destinations, kNamesInQuestion)
        + QStringLiteral("\n\n") + tail;
}

void SaveJob::start()
{
    // A second start() does nothing, so the plan is made only once.
    if (m_started)
        return;
    m_started = true;
    // Copies for the pool thread, which then never reads m_policy while answerLargerResults or
    // answerExistingFiles change it on this thread.
    const QList<ResultRow> rows = m_rows;
    const PlacementPolicy policy = m_policy;
    m_planning.setFuture(QtConcurrent::run([rows, policy] { return planSave(rows, policy); }));
}

void SaveJob::cancel()
{
    // m_placing exists only once write() has run; before that the flag alone stops the next step.
    m_cancelled = true;
    if (m_placing)
        m_placing->cancel();
}

void SaveJob::planned()
{
    // A cancel during planning leaves the plan unread and nothing emitted.
    if (m_cancelled)
        return;
    m_plan = m_planning.result();
    // A missing chosen folder ends the save before any question is asked.
    if (m_plan.folderMissing) {
        endLater(SaveReport::End::FolderMissing);
        return;
    }
    askAboutOriginals();
}

void SaveJob::askAboutOriginals()
{
    if (m_cancelled)
        return;
    // With no original to replace, no signal is emitted and the next question follows directly.
    const int originals = m_plan.originalsReplaced();
    if (originals > 0)
        emit replaceOriginalsAsked(replaceOriginalsQuestion(originals));
    else
        askAboutLargerResults();
}

void SaveJob::answerReplaceOriginals(bool replace)
{
    if (!replace) {
        endLater(SaveReport::End::Declined);
        return;
    }
    // Queued, so the next question is emitted after this answer call has returned, never from
    // inside it.
    QMetaObject::invokeMethod(this, &SaveJob::askAboutLargerResults, Qt::QueuedConnection);
}

void SaveJob::askAboutLargerResults()
{
    if (m_cancelled)
        return;
    const QStringList larger = m_plan.largerNewCopies();
    // Asked only while the policy still says Ask and at least one new copy is not smaller than its
    // original.
    if (m_policy.larger == LargerResults::Ask && !larger.isEmpty())
        emit largerResultsAsked(largerResultsQuestion(larger));
    else
        askAboutExistingFiles();
}

void SaveJob::answerLargerResults(bool saveThem)
{
    // Ask becomes Write or KeepOut, and every item is decided again under that answer before the
    // next step.
    m_policy.larger = saveThem ? LargerResults::Write : LargerResults::KeepOut;
    for (PlannedSave& item : m_plan.items)
        applyDecisions(item, m_policy);
    QMetaObject::invokeMethod(this, &SaveJob::askAboutExistingFiles, Qt::QueuedConnection);
}

void SaveJob::askAboutExistingFiles()
{
    if (m_cancelled)
        return;
    const QStringList existing = m_plan.existingDestinations();
    if (m_policy.existing == ExistingFiles::Ask && !existing.isEmpty())
        emit existingFilesAsked(existingFilesQuestion(existing));
    else
        write();
}

void SaveJob::answerExistingFiles(ExistingFilesChoice choice)
{
    // Cancel ends the save as Declined with nothing written.
    if (choice == ExistingFilesChoice::Cancel) {
        endLater(SaveReport::End::Declined);
        return;
    }
    m_policy.existing = choice == ExistingFilesChoice::Replace ? ExistingFiles::Replace : ExistingFiles::Skip;
    for (PlannedSave& item : m_plan.items)
        applyDecisions(item, m_policy);
    QMetaObject::invokeMethod(this, &SaveJob::write, Qt::QueuedConnection);
}

void SaveJob::write()
{
    if (m_cancelled)
        return;
    m_placing = new PlaceJob(1, this);
    connect(m_placing, &PlaceJob::placed, this, [this](const PlaceOutcome& outcome) {
        // Each outcome joins the report before rowSaved, so the report is complete by the time
        // finished() is emitted.
        m_report.rows.append(outcome);
        emit rowSaved(outcome);
    });
    connect(m_placing, &PlaceJob::finished, this, [this] {
        // Written once all items are gone through, whatever each row's own outcome was.
        m_report.end = SaveReport::End::Written;
        emit finished(m_report);
    });
    for (const PlannedSave& item : std::as_const(m_plan.items))
        m_placing->add(item);
    m_placing->close();
}

void SaveJob::endLater(SaveReport::End end)
{
    // The end is set now, but finished() comes on a later turn, as start() promises even when
    // nothing is written; a cancel in between suppresses it.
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

// The job is the context of each connection, so a question still queued when the job is destroyed
// is never answered.
void answerQuestionsWith(SaveJob& job, SaveQuestions& questions)
{
    // Queued: each question is answered from the event loop, after the job's own call has returned.
    QObject::connect(
        &job, &SaveJob::replaceOriginalsAsked, &job,
        [&job, &questions](const QString& question) {
            job.answerReplaceOriginals(questions.confirmReplacingOriginals(question));
        },
        Qt::QueuedConnection);
    QObject::connect(
        &job, &SaveJob::largerResultsAsked, &job,
        [&job, &questions](
            const QString& question) { job.answerLargerResults(questions.confirmSavingLarger(question)); },
        Qt::QueuedConnection);
    QObject::connect(
        &job, &SaveJob::existingFilesAsked, &job,
        [&job, &questions](
            const QString& question) { job.answerExistingFiles(questions.askAboutExistingFiles(question)); },
        Qt::QueuedConnection);
}

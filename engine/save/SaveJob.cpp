#include "engine/save/SaveJob.h"

#include "engine/save/SaveQuestions.h"
#include "engine/save/SaveStep.h"

namespace {

constexpr int kNamesInQuestion = 10;

} // namespace

SaveJob::SaveJob(
    const QList<ResultRow>& rows, const SaveOptions& options, SaveQuestions& questions, QObject* parent)
    : QObject(parent)
    , m_rows(rows)
    , m_options(options)
    , m_questions(questions)
{
}

QString SaveJob::replaceOriginalsQuestion(int count)
{
    const QString what = count == 1
        ? QStringLiteral("Replace 1 original file with its reduced file?")
        : QStringLiteral("Replace %1 original files with their reduced files?").arg(count);
    return what + QStringLiteral("\n\nThe originals cannot be brought back.");
}

QString SaveJob::existingFilesQuestion(const QStringList& destinations)
{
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
    if (m_started)
        return;
    m_started = true;
    m_plan = planSave(m_rows, m_options);
    if (m_plan.folderMissing) {
        endLater(SaveReport::End::FolderMissing);
        return;
    }
    if (!askQuestions()) {
        endLater(SaveReport::End::Declined);
        return;
    }
    QMetaObject::invokeMethod(this, &SaveJob::writeNext, Qt::QueuedConnection);
}

bool SaveJob::askQuestions()
{
    const int originals = m_plan.count(SaveAction::ReplaceOriginal);
    if (originals > 0 && !m_questions.confirmReplacingOriginals(replaceOriginalsQuestion(originals)))
        return false;
    QStringList existing;
    for (const PlannedSave& item : std::as_const(m_plan.items))
        if (item.action == SaveAction::ExistingFile)
            existing << item.destination;
    if (existing.isEmpty())
        return true;
    const ExistingFilesChoice choice = m_questions.askAboutExistingFiles(existingFilesQuestion(existing));
    m_replaceExisting = choice == ExistingFilesChoice::Replace;
    return choice != ExistingFilesChoice::Cancel;
}

void SaveJob::writeNext()
{
    if (m_cancelled)
        return;
    if (m_next >= m_plan.items.size()) {
        m_report.end = SaveReport::End::Written;
        emit finished(m_report);
        return;
    }
    const RowSaveOutcome outcome = carryOut(m_plan.items.at(m_next++), m_replaceExisting);
    m_report.rows.append(outcome);
    emit rowSaved(outcome);
    QMetaObject::invokeMethod(this, &SaveJob::writeNext, Qt::QueuedConnection);
}

void SaveJob::endLater(SaveReport::End end)
{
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

/*
 * Adds a path to the JobList only when the NewEntries seeded with the list's entries at
 * construction admits it, and shows the skipped notice only when its text is non-empty.
 */
#include "ui/main/JobAdding.h"

#include "platform/Dialogs.h"
#include "ui/main/JobList.h"

JobAdding::JobAdding(JobList& jobs)
    : m_jobs(jobs)
    , m_new(jobs.entries())
{
}

void JobAdding::add(const QString& path)
{
    if (m_new.admit(path))
        m_jobs.add(path);
}

void JobAdding::reportSkipped(Dialogs& dialogs, QWidget* owner, const QString& title) const
{
    const QString text = skippedEntriesText(m_new.added(), m_new.skipped());
    if (!text.isEmpty())
        dialogs.message(owner, title, text);
}

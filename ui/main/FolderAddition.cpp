/*
 * Lets an adding outlive its handler. scan stores the callback and starts the job, and the job's
 * finished signal leads to complete, which runs the callback, emits completed and schedules the
 * object's deletion.
 */
#include "ui/main/FolderAddition.h"

FolderAddition::FolderAddition(Dialogs& dialogs, QWidget* owner, const QString& location, JobList& jobs)
    : m_trap(dialogs, owner, location)
    , m_adding(jobs)
{
    connect(&m_job, &FolderTreeJob::finished, this, &FolderAddition::complete);
}

void FolderAddition::scan(const QStringList& folders, const QStringList& patterns, Done done)
{
    m_done = std::move(done);
    if (folders.isEmpty()) {
        // With no folders, complete runs before scan returns.
        complete({});
        return;
    }
    m_job.start(folders, patterns);
}

void FolderAddition::complete(const QList<FolderTreeFindings>& trees)
{
    m_done(trees);
    emit completed();
    // Deletion waits for the event loop, so the callback and the receivers of completed can still
    // use the trap and the adding.
    deleteLater();
}

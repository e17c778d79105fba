#pragma once

#include "engine/joblist/FolderTreeJob.h"
#include "platform/ErrorTrap.h"
#include "ui/main/JobAdding.h"

#include <QObject>
#include <functional>

// One adding to the job list that may scan folder trees (Add All, a drop): the handler's error trap
// and new-entry count live here until the scan's job has finished, then `done` completes the
// handler on the window's thread and the addition deletes itself. Deleting it (with the window)
// cancels the scan.
class FolderAddition : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QList<FolderTreeFindings>& trees)>;

    FolderAddition(Dialogs& dialogs, QWidget* owner, const QString& location, JobList& jobs);

    ErrorTrap& trap() { return m_trap; }
    JobAdding& adding() { return m_adding; }
    // Scans the folders' trees off the window's thread, then calls done; no folder: done at once.
    void scan(const QStringList& folders, const QStringList& patterns, Done done);
    void cancel() { m_job.cancel(); }

signals:
    // The handler has completed (after done).
    void completed();

private:
    void complete(const QList<FolderTreeFindings>& trees);

    ErrorTrap m_trap;
    JobAdding m_adding;
    FolderTreeJob m_job;
    Done m_done;
};

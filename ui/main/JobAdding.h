#pragma once

#include "engine/joblist/NewEntries.h"

#include <QString>

class Dialogs;
class JobList;
class QWidget;

// One adding to the job list (file dialog, drop, folder): paths the list
// already holds are passed by, and when some were, a notice says how many
// files were added and how many were not.
class JobAdding {
public:
    explicit JobAdding(JobList& jobs);

    void add(const QString& path);
    const NewEntries& counts() const { return m_new; }
    void reportSkipped(Dialogs& dialogs, QWidget* owner, const QString& title) const;

private:
    JobList& m_jobs;
    NewEntries m_new;
};

#pragma once

#include "engine/joblist/FolderTreeScan.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

// The scan of one or more folder trees (Add All, folders dropped on the job list) as a job on Qt's
// thread pool, so the window's thread never waits on the disk. start() returns at once; finished
// follows on the thread that started the job, with the findings of each folder in the order given.
// cancel() stops the scan at its next folder; a cancelled job never reports finished.
class FolderTreeJob : public QObject {
    Q_OBJECT
public:
    explicit FolderTreeJob(QObject* parent = nullptr);
    // Cancels a scan still running and waits for it to stop.
    ~FolderTreeJob() override;

    void start(const QStringList& folders, const QStringList& patterns);
    void cancel();
    bool isRunning() const;

signals:
    void finished(const QList<FolderTreeFindings>& trees);

private:
    void scanEnded();

    std::shared_ptr<std::atomic_bool> m_cancelled;
    QFutureWatcher<QList<FolderTreeFindings>> m_watcher;
};

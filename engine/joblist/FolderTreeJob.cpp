/*
 * Runs scanFolderTree over each given folder on Qt's thread pool and hands back the list of
 * findings through finished. start gives each run its own cancel flag, which it shares with the
 * worker lambda. cancel sets that flag, the worker stops before its next folder, and scanEnded
 * then emits nothing.
 */
#include "engine/joblist/FolderTreeJob.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {
QList<FolderTreeFindings> scanTrees(
    const QStringList& folders, const QStringList& patterns, const std::atomic_bool& cancelled)
{
    QList<FolderTreeFindings> trees;
    for (const QString& folder : folders) {
        if (cancelled.load())
            break;
        trees.append(scanFolderTree(folder, patterns, cancelled));
    }
    return trees;
}
} // namespace

FolderTreeJob::FolderTreeJob(QObject* parent)
    : QObject(parent)
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &FolderTreeJob::scanEnded);
}

FolderTreeJob::~FolderTreeJob()
{
    cancel();
    m_watcher.waitForFinished();
}

void FolderTreeJob::start(const QStringList& folders, const QStringList& patterns)
{
    // Each run gets a new flag. A worker from an earlier run keeps the flag it was given, so
    // cancelling that worker does not stop this one.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    m_watcher.setFuture(QtConcurrent::run(
        [folders, patterns, cancelled] { return scanTrees(folders, patterns, *cancelled); }));
}

void FolderTreeJob::cancel()
{
    m_cancelled->store(true);
}

bool FolderTreeJob::isRunning() const
{
    return m_watcher.isRunning();
}

void FolderTreeJob::scanEnded()
{
    if (m_cancelled->load() || m_watcher.future().resultCount() == 0)
        return;
    emit finished(m_watcher.result());
}

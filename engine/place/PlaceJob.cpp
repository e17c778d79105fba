/*
 * Runs planned saves on Qt's thread pool, at most m_parallel at once, and reports each outcome
 * through placed. oneDone refills the freed slot and reports the outcome, or holds a saved outcome
 * that needs its folder flushed in m_unflushed. flushMore fsyncs one batch of folders on the pool,
 * and flushed reports that batch. finished follows close once nothing is pending, while cancel
 * drops queued tasks and silences reports.
 */
#include "engine/place/PlaceJob.h"

#include "engine/place/PlaceStep.h"
#include "fs/FileDescriptor.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <fcntl.h>

namespace {

// The destination folders of the group, each flushed once: the renames into them are durable after.
void flushFolders(const QList<PlaceOutcome>& group)
{
    QSet<QString> folders;
    for (const PlaceOutcome& outcome : group)
        folders.insert(folderPart(outcome.destination));
    for (const QString& folder : std::as_const(folders)) {
        const FileDescriptor opened(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (opened.isOpen())
            ::fsync(opened.get());
    }
}

} // namespace

PlaceJob::PlaceJob(int parallel, QObject* parent)
    : QObject(parent)
    , m_parallel(qMax(1, parallel))
{
}

PlaceJob::~PlaceJob()
{
    // A file being written completes on the pool; nothing is reported.
    for (QFutureWatcher<PlaceOutcome>* watcher : std::as_const(m_running))
        watcher->disconnect(this);
}

void PlaceJob::add(const PlannedSave& item)
{
    m_waiting.push_back([item] { return carryOut(item); });
    startMore();
}

void PlaceJob::add(
    const ResultRow& row, const QString& destination, const PlacementPolicy& policy, bool removeReduced)
{
    m_waiting.push_back([row, destination, policy, removeReduced] {
        PlannedSave item = planOne(row, destination, policy);
        // Leaves the folder sync to this job. Saved outcomes are flagged folderToFlush, so oneDone
        // batches them for flushFolders.
        item.folderSyncedByCaller = true;
        PlaceOutcome outcome = carryOut(item);
        outcome.folderToFlush = isSavedStatus(outcome.status);
        // When the caller asked for it, the reduced file is removed after the attempt, whatever
        // the outcome.
        if (removeReduced && !row.reducedPath.isEmpty())
            QFile::remove(row.reducedPath);
        return outcome;
    });
    startMore();
}

void PlaceJob::close()
{
    m_closed = true;
    // Reported from the event loop, so finished() never comes before close() returns.
    QMetaObject::invokeMethod(this, &PlaceJob::finishIfDone, Qt::QueuedConnection);
}

void PlaceJob::cancel()
{
    m_cancelled = true;
    // Tasks already on the pool run to their end, and oneDone drops their outcomes.
    m_waiting.clear();
}

void PlaceJob::startMore()
{
    while (!m_cancelled && !m_waiting.empty() && m_running.size() < m_parallel) {
        auto* watcher = new QFutureWatcher<PlaceOutcome>(this);
        connect(
            watcher, &QFutureWatcher<PlaceOutcome>::finished, this, [this, watcher] { oneDone(watcher); });
        m_running.append(watcher);
        // The task is moved out of the queue before pop_front removes the emptied slot.
        watcher->setFuture(QtConcurrent::run(std::move(m_waiting.front())));
        m_waiting.pop_front();
    }
}

void PlaceJob::oneDone(QFutureWatcher<PlaceOutcome>* watcher)
{
    m_running.removeOne(watcher);
    watcher->deleteLater();
    if (m_cancelled)
        return;
    // deleteLater only schedules the deletion, so the watcher's result can still be read here.
    const PlaceOutcome outcome = watcher->result();
    startMore();
    if (outcome.folderToFlush) {
        m_unflushed.append(outcome);
        flushMore();
        return;
    }
    emit placed(outcome);
    finishIfDone();
}

// Flushes, on the pool, the folders of every file written since the last flush (one fsync a
// folder), while the next files are written; their rows follow.
void PlaceJob::flushMore()
{
    // Only one flush runs at a time. Outcomes that arrive during a flush wait in m_unflushed for
    // the next batch.
    if (m_cancelled || m_flushing > 0 || m_unflushed.isEmpty())
        return;
    const QList<PlaceOutcome> group = std::exchange(m_unflushed, {});
    m_flushing = int(group.size());
    QtConcurrent::run([group] {
        flushFolders(group);
        // Passing this as the context makes the continuation run flushed on this object's thread.
        return group;
    }).then(this, [this](const QList<PlaceOutcome>& done) { flushed(done); });
}

void PlaceJob::flushed(const QList<PlaceOutcome>& group)
{
    m_flushing = 0;
    if (m_cancelled)
        return;
    for (PlaceOutcome outcome : group) {
        outcome.folderToFlush = false;
        emit placed(outcome);
    }
    flushMore();
    finishIfDone();
}

void PlaceJob::finishIfDone()
{
    if (m_cancelled || m_finished || !m_closed || pending() > 0)
        return;
    m_finished = true;
    emit finished();
}

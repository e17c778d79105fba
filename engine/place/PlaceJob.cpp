#include "engine/place/PlaceJob.h"

#include "engine/place/PlaceStep.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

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
        const PlaceOutcome outcome = carryOut(planOne(row, destination, policy));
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
    m_waiting.clear();
}

void PlaceJob::startMore()
{
    while (!m_cancelled && !m_waiting.empty() && m_running.size() < m_parallel) {
        auto* watcher = new QFutureWatcher<PlaceOutcome>(this);
        connect(
            watcher, &QFutureWatcher<PlaceOutcome>::finished, this, [this, watcher] { oneDone(watcher); });
        m_running.append(watcher);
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
    const PlaceOutcome outcome = watcher->result();
    startMore();
    emit placed(outcome);
    finishIfDone();
}

void PlaceJob::finishIfDone()
{
    if (m_cancelled || m_finished || !m_closed || pending() > 0)
        return;
    m_finished = true;
    emit finished();
}

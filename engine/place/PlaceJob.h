#pragma once

#include "engine/place/PlacePlan.h"

#include <QList>
#include <QObject>
#include <deque>
#include <functional>

template <typename T> class QFutureWatcher;

// Places files on Qt's thread pool, never on the caller's thread: the one job that the window's save
// and velmora-batch both run. Files are taken in the order added, at most `parallel` at once; each
// ends with placed() on the caller's thread, and close() lets finished() follow the last one.
// placed() never comes before the file is durable: a planned file flushes its folder itself; the
// files of add(row, …) are flushed in groups, each folder once for every file written into it
// since the last flush, and reported after it.
class PlaceJob : public QObject {
    Q_OBJECT
public:
    explicit PlaceJob(int parallel = 1, QObject* parent = nullptr);
    ~PlaceJob() override;

    // A file planned already (the window plans a whole save first, for its questions).
    void add(const PlannedSave& item);
    // A converted file, planned by the policy and placed on the pool; its reduced file is removed
    // afterwards when `removeReduced` (velmora-batch: each file's output is used once).
    void add(
        const ResultRow& row, const QString& destination, const PlacementPolicy& policy, bool removeReduced);
    // No more files will be added: finished() follows once every file is placed.
    void close();
    // No further file is started (those being written complete); no signal follows.
    void cancel();
    // Files added but not yet reported.
    int pending() const { return int(m_waiting.size() + m_running.size() + m_unflushed.size()) + m_flushing; }

signals:
    void placed(const PlaceOutcome& outcome);
    void finished();

private:
    void startMore();
    void oneDone(QFutureWatcher<PlaceOutcome>* watcher);
    void finishIfDone();
    void flushMore();
    void flushed(const QList<PlaceOutcome>& group);

    const int m_parallel;
    std::deque<std::function<PlaceOutcome()>> m_waiting;
    QList<QFutureWatcher<PlaceOutcome>*> m_running;
    QList<PlaceOutcome> m_unflushed; // written, their folders not yet flushed
    int m_flushing = 0; // files in the group being flushed
    bool m_closed = false;
    bool m_cancelled = false;
    bool m_finished = false;
};

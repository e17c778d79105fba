/*
 * The forbidden thread and the step hook are kept in atomics so noteFileWork can read them without
 * locking. The mutex is taken only to touch the violation list, which `violations` copies out
 * while holding it.
 */
#include "fs/FileWorkWatch.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <atomic>

namespace {

std::atomic<QThread*> g_forbidden { nullptr };
QMutex g_lock;
QStringList g_violations;
std::atomic<std::function<void(const char*)>*> g_step { nullptr };

} // namespace

namespace FileWorkWatch {

void forbidThread(QThread* thread)
{
    g_forbidden.store(thread);
}

QStringList violations()
{
    const QMutexLocker locker(&g_lock);
    return g_violations;
}

void reset()
{
    const QMutexLocker locker(&g_lock);
    g_violations.clear();
}

void onEachStep(std::function<void(const char* what)> step)
{
    // The one before is left allocated: another thread may be calling it.
    g_step.store(step ? new std::function<void(const char*)>(std::move(step)) : nullptr);
}

} // namespace FileWorkWatch

void noteFileWork(const char* what)
{
    if (const auto* step = g_step.load(std::memory_order_acquire))
        (*step)(what);
    // A relaxed load is enough here, because the pointer is only compared with the current thread
    // and nothing is read through it.
    QThread* const forbidden = g_forbidden.load(std::memory_order_relaxed);
    if (!forbidden || QThread::currentThread() != forbidden)
        return;
    const QMutexLocker locker(&g_lock);
    g_violations.append(QString::fromLatin1(what));
}

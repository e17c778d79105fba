#include "common/WorkerPool.h"

#include <chrono>

namespace nconvert {

void WorkerPool::start()
{
    for (unsigned i = 0; i < m_threadCount; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear(); // futures of dropped jobs report a broken promise; nobody waits on them any more
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::openGates()
{
    {
        std::lock_guard lock(m_mutex); // a thread between its check and its wait sees the gate open
    }
    m_wake.notify_all();
}

std::deque<WorkerPool::Pending>::iterator WorkerPool::nextRunnable()
{
    for (auto job = m_jobs.begin(); job != m_jobs.end(); ++job) {
        if (!job->gate.valid() || job->gate.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            return job;
    }
    return m_jobs.end();
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            auto next = m_jobs.end();
            m_wake.wait(lock, [&] { return m_stopping || (next = nextRunnable()) != m_jobs.end(); });
            if (m_stopping)
                return;
            job = std::move(next->run);
            m_jobs.erase(next);
        }
        job();
    }
}

} // namespace nconvert

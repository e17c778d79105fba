#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace nconvert {

// A fixed set of threads running submitted jobs in submission order, except that a job submitted
// after a gate waits (without holding a thread) until the gate is ready. The threads start with the
// first job, so a file of small one-strip pages never starts any.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads)
        : m_threadCount(threads)
    {
    }
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <typename Job> auto submit(Job job) -> std::future<decltype(job())>
    {
        return submitAfter({}, std::move(job));
    }

    // Whoever makes a gate ready calls openGates() afterwards.
    template <typename Job>
    auto submitAfter(std::shared_future<void> gate, Job job) -> std::future<decltype(job())>
    {
        using Result = decltype(job());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        auto future = task->get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back({ [task] { (*task)(); }, std::move(gate) });
        }
        if (m_threads.empty())
            start();
        m_wake.notify_one();
        return future;
    }

    void openGates();

private:
    struct Pending {
        std::function<void()> run;
        std::shared_future<void> gate; // none: runs in its turn
    };

    void start();
    void work();
    // The first job that may run now; m_jobs.end() if none. Called with the mutex held.
    std::deque<Pending>::iterator nextRunnable();

    unsigned m_threadCount;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace nconvert

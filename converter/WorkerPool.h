#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace nconvert {

// A fixed set of threads running submitted jobs in submission order. The threads start with the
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
        using Result = decltype(job());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        auto future = task->get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.emplace_back([task] { (*task)(); });
        }
        if (m_threads.empty())
            start();
        m_wake.notify_one();
        return future;
    }

private:
    void start();
    void work();

    unsigned m_threadCount;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace nconvert

// The converter's worker pool: jobs in submission order, and a job behind a gate waits without
// holding a thread, so that the job that opens the gate can run even on a single thread.
#include "common/WorkerPool.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace nconvert;

namespace {

TEST(WorkerPool, GatedJobLetsLaterJobsRunUntilItsGateOpens)
{
    WorkerPool pool(1);
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::future<int> gated = pool.submitAfter(opened, [] { return 1; });
    // On one thread this would never run if the gated job held the thread while waiting.
    std::future<int> opener = pool.submit([&] {
        gate.set_value();
        pool.openGates();
        return 2;
    });
    ASSERT_EQ(opener.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(opener.get(), 2);
    ASSERT_EQ(gated.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(gated.get(), 1);
}

TEST(WorkerPool, UngatedJobsRunInSubmissionOrder)
{
    WorkerPool pool(1);
    std::vector<int> order;
    std::vector<std::future<void>> done;
    for (int i = 0; i < 20; ++i)
        done.push_back(pool.submit([&order, i] { order.push_back(i); }));
    for (auto& job : done)
        job.get();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

} // namespace

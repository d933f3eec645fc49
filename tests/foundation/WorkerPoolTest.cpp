// The worker pool: every iteration exactly once, on several threads, and loops that start
// inside a loop run where they start.
#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPoolTest, RunsEveryIterationOnceOnSeveralThreads)
{
    thread::CWorkerPool pool(3);
    EXPECT_EQ(pool.GetThreadCount(), 3);
    for (const size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        std::vector<std::atomic<int>> runs(count);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        auto body = [&](size_t i) {
            runs[i].fetch_add(1);
            // Long enough for the workers to wake and take a share.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        };
        pool.ParallelFor(count, body);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << count << ": " << i;
        if (count == 1000) EXPECT_GT(threads.size(), 1u);
    }
}

TEST(WorkerPoolTest, ALoopInsideALoopRunsOnItsThread)
{
    thread::CWorkerPool pool(2);
    std::atomic<int> total{0};
    auto outer = [&](size_t) {
        const std::thread::id here = std::this_thread::get_id();
        auto inner = [&](size_t) {
            EXPECT_EQ(std::this_thread::get_id(), here);
            total.fetch_add(1);
        };
        pool.ParallelFor(5, inner);
    };
    pool.ParallelFor(4, outer);
    EXPECT_EQ(total.load(), 20);
}

TEST(WorkerPoolTest, OneThreadRunsOnTheCaller)
{
    thread::CWorkerPool pool(1);
    const std::thread::id caller = std::this_thread::get_id();
    int count = 0;
    auto body = [&](size_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++count;
    };
    pool.ParallelFor(10, body);
    EXPECT_EQ(count, 10);
}

}  // namespace

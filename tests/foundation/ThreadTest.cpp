/*
 * Checks the threading pieces: an auto-reset CEvent that lets one wait through for each Set, a
 * CThread that runs a callable and refuses a second Start while the first is running, a
 * CCriticalObject whose Get, Set and Modify handle whole values under its lock, and a latched
 * clock that must not step backwards. The started and go events order the two threads, so the
 * worker sets seen only after the test thread has set go.
 */
#include "foundation/Clock.h"
#include "foundation/CriticalObject.h"
#include "foundation/Event.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ThreadTest, AutoResetEventReleasesOneWaitPerSet)
{
    thread::CEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));  // the release reset it

    thread::CEvent started, go;
    thread::CThread worker;
    int seen = 0;
    ASSERT_TRUE(worker.Start([&] {
        started.Set();
        if (go.Wait(5000)) seen = 1;
    }));
    // The worker is still waiting on go here, so a second Start is refused.
    EXPECT_FALSE(worker.Start([] {}));
    ASSERT_TRUE(started.Wait(5000));
    go.Set();
    worker.Join();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(worker.IsFinished());
}

TEST(ThreadTest, CriticalObjectCopiesWholeValuesUnderItsLock)
{
    thread::CCriticalObject<std::vector<int>> shared;
    thread::CThread writer;
    ASSERT_TRUE(writer.Start([&] {
        for (int i = 0; i < 2000; ++i) shared.Set(std::vector<int>(8, i));
    }));
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> copy = shared.Get();
        if (copy.empty()) continue;
        for (int value : copy) ASSERT_EQ(value, copy[0]);  // never half of two writes
    }
    writer.Join();
    shared.Modify([](std::vector<int>& value) { value.push_back(-1); });
    EXPECT_EQ(shared.Get().back(), -1);
}

TEST(ClockTest, LatchedTimeNeverGoesBack)
{
    uint64_t last = thread::GetLatchedTime();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = thread::GetLatchedTime();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace

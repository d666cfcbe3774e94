/*
 * Checks a DispatchGroup's count of enters and leaves through a notify callback, a wait with a
 * timeout, and the fatal stop on an unmatched leave. Copies of a group share one count, so worker
 * threads and queue tasks capture a copy and leave through it. A notify callback is posted to the
 * main loop, so a test sees it only after pumping that loop.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/dispatch/DispatchGroup.hpp>
#include <tessaline/platform/dispatch/DispatchQueue.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using tessaline::platform::DispatchGroup;
using tessaline::platform::MainLoop;

class DispatchGroupTest : public ::testing::Test {
protected:
    MainLoop& loop = MainLoop::main();
    tessaline::testing::VirtualTime time;
};

TEST_F(DispatchGroupTest, NotifyRunsOnTheMainLoopAfterTheLastLeave) {
    DispatchGroup group;
    std::atomic<int> finished = 0;
    int finishedAtNotify = -1;
    bool notifiedOnMain = false;
    group.enter(); // held until the notify is registered, so no worker can empty the group first
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        // Entering before the thread starts keeps the count ahead of that worker's leave.
        group.enter();
        workers.emplace_back([&finished, group]() mutable {
            ++finished;
            group.leave();
        });
    }
    group.notify([&] {
        finishedAtNotify = finished;
        notifiedOnMain = tessaline::platform::isMainThread();
    });
    // Balances the first enter. The three workers and this task add one each, so a notify after
    // the last leave reads 4.
    loop.async([&] {
        ++finished;
        group.leave();
    });

    // -1 stands for a notify that has not run yet.
    EXPECT_TRUE(loop.runUntil([&] { return finishedAtNotify != -1; }, 10));
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(finishedAtNotify, 4);
    EXPECT_TRUE(notifiedOnMain);
}

TEST_F(DispatchGroupTest, NotifyOnAnEmptyGroupIsPostedNotRunInPlace) {
    DispatchGroup group;
    bool notified = false;
    group.notify([&] { notified = true; });
    EXPECT_FALSE(notified);
    time.runUntilIdle();
    EXPECT_TRUE(notified);
}

TEST_F(DispatchGroupTest, WaitAnswersWhetherTheGroupEmptied) {
    DispatchGroup group;
    group.enter();
    // One enter is still open, so only the timeout can end this wait.
    EXPECT_FALSE(group.wait(0.01));

    tessaline::platform::DispatchQueue queue("test.group");
    queue.async([group]() mutable { group.leave(); });
    EXPECT_TRUE(group.wait(10));
}

TEST_F(DispatchGroupTest, LeavingMoreOftenThanEnteringIsFatal) {
    EXPECT_DEATH(DispatchGroup().leave(), "more often than enter");
}

} // namespace

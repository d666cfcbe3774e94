/*
 * Pins down when the main loop runs its work: immediate tasks in posting order, delayed tasks and
 * timers by due time. Most tests install a virtual clock and move it with advance, which runs what
 * falls due on the way, so seconds of schedule pass without waiting. Other threads may post tasks,
 * but the tasks run on the main thread while it pumps the loop, which is why plain variables
 * suffice for their results. The last test does without virtual time and blocks in run until a
 * task calls stop.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/Clock.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/dispatch/Timer.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using tessaline::platform::MainLoop;
using tessaline::platform::Timer;
using tessaline::testing::VirtualTime;

class MainLoopTest : public ::testing::Test {
protected:
    MainLoop& loop = MainLoop::main();
    VirtualTime time;
    // Declared after time because members are initialised in declaration order, and this one reads
    // the virtual clock.
    const double start = time.now();
};

TEST_F(MainLoopTest, RunsTasksInFifoOrderIncludingTasksPostedWhileRunning) {
    std::vector<std::string> order;
    loop.async([&] {
        order.push_back("a");
        loop.async([&] { order.push_back("c"); });
    });
    // Posted before the loop runs, so it is queued ahead of "c", which is posted only once "a" is
    // running.
    loop.async([&] { order.push_back("b"); });
    EXPECT_TRUE(order.empty());

    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainLoopTest, AsyncAfterNeverRunsBeforeTheCallerReturns) {
    // Zero, negative and NaN delays must all count as due now, yet still go through the loop. A
    // NaN compares false with everything, so a plain comparison of due times could strand such a
    // task.
    for (double delay : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(delay);
        bool ran = false;
        bool ranInsidePostingTask = true;
        loop.async([&] {
            loop.asyncAfter(delay, [&] { ran = true; });
            // Read while the posting task is still running, which shows whether asyncAfter ran its
            // block in place.
            ranInsidePostingTask = ran;
        });
        loop.asyncAfter(delay, [] {});
        EXPECT_FALSE(ran);
        loop.runUntilIdle();
        EXPECT_FALSE(ranInsidePostingTask);
        EXPECT_TRUE(ran);
        // Due-now tasks need no movement of the clock.
        EXPECT_EQ(time.now(), start);
    }
}

TEST_F(MainLoopTest, RunUntilIdleLeavesFutureTasksAlone) {
    bool ran = false;
    loop.asyncAfter(0.5, [&] { ran = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(ran);
    time.advance(0.5);
    EXPECT_TRUE(ran);
}

TEST_F(MainLoopTest, AdvanceRunsDelayedTasksInTimeOrderAtTheirDueTimes) {
    std::vector<std::pair<std::string, double>> runs;
    auto record = [&](std::string name) {
        // The name is copied because the parameter ends when record returns, long before the task
        // runs.
        return [&, name] { runs.emplace_back(name, tessaline::platform::clock().now() - start); };
    };
    loop.asyncAfter(3, record("three"));
    loop.asyncAfter(1, record("one"));
    loop.asyncAfter(2, record("two-first"));
    loop.asyncAfter(2, record("two-second"));
    loop.asyncAfter(6, record("six"));
    // Runs at 1 after "one" and posts an immediate task, which must run at 1 as well, before the
    // clock moves on to 2.
    loop.asyncAfter(1, [&] { loop.async(record("posted-at-one")); });

    time.advance(5);

    EXPECT_EQ(
        runs,
        (std::vector<std::pair<std::string, double>>{
            {"one", 1}, {"posted-at-one", 1}, {"two-first", 2}, {"two-second", 2}, {"three", 3}}));
    // The clock ends at the full 5 although the last task ran at 3; the one due at 6 stays
    // pending.
    EXPECT_EQ(time.now(), start + 5);
}

TEST_F(MainLoopTest, TaskScheduledDuringAdvanceRunsInTheSameAdvanceWhenDueWithinIt) {
    std::vector<double> runs;
    // Delays count from the moment of the call, here 1. The first task is due at 1 + 2 = 3, inside
    // the advance to 4; the second at 1 + 4.5 = 5.5, inside the next advance to 6.
    loop.asyncAfter(1, [&] {
        loop.asyncAfter(2, [&] { runs.push_back(tessaline::platform::clock().now() - start); });
        loop.asyncAfter(4.5, [&] { runs.push_back(tessaline::platform::clock().now() - start); });
    });

    time.advance(4);
    EXPECT_EQ(runs, std::vector<double>{3});

    time.advance(2);
    EXPECT_EQ(runs, (std::vector<double>{3, 5.5}));
}

TEST_F(MainLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<double> fires;
    auto timer = Timer::scheduledTimer(
        1, true, [&](Timer&) { fires.push_back(tessaline::platform::clock().now() - start); });

    // Stopping at 3.5 lies between two firings, so exactly those at 1, 2 and 3 have happened.
    time.advance(3.5);
    EXPECT_EQ(fires, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(timer->isValid());

    timer->invalidate();
    time.advance(5);
    EXPECT_EQ(fires.size(), 3u);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(MainLoopTest, TimerInvalidatedFromItsOwnBlockStopsAndReleasesTheBlock) {
    int fires = 0;
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    // The block holds the last strong reference to witness, so watched expires only when the block
    // is destroyed. The returned timer is dropped here, so its firing does not depend on the
    // caller keeping it.
    Timer::scheduledTimer(1, true, [&fires, witness = std::move(witness)](Timer& timer) {
        if (++fires == 2)
            timer.invalidate();
    });

    time.advance(10);
    EXPECT_EQ(fires, 2);
    EXPECT_TRUE(watched.expired());
}

TEST_F(MainLoopTest, OneShotTimerFiresOnceAndBecomesInvalid) {
    int fires = 0;
    auto timer = Timer::scheduledTimer(15, false, [&](Timer&) { ++fires; });
    time.advance(14.9);
    EXPECT_EQ(fires, 0);
    time.advance(60);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(MainLoopTest, TimerThatFellBehindSkipsMissedFirings) {
    std::vector<double> fires;
    Timer::scheduledTimer(
        1, true, [&](Timer&) { fires.push_back(tessaline::platform::clock().now() - start); });
    // Moves the clock without pumping the loop, so the firings due at 1, 2 and 3 are all late.
    // They collapse into one at 3.5, and the next keeps to the original grid at 4 instead of
    // moving to 4.5.
    time.clock().advance(3.5); // the loop was busy for 3.5 s
    loop.runUntilIdle();
    time.advance(1);
    EXPECT_EQ(fires, (std::vector<double>{3.5, 4}));
}

TEST_F(MainLoopTest, RunUntilPumpsTasksPostedByAnotherThread) {
    std::atomic<int> produced = 0;
    int delivered = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            ++produced;
            // Safe from the worker because the loop accepts posts from other threads; delivered
            // itself is touched only on the main thread.
            loop.async([&] { ++delivered; });
        }
    });
    EXPECT_TRUE(loop.runUntil([&] { return delivered == 3; }, 10));
    worker.join();
    EXPECT_EQ(produced, 3);
}

TEST_F(MainLoopTest, RunUntilAnswersFalseWhenTheTimeoutPasses) {
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.01));
}

TEST_F(MainLoopTest, ResetDropsPendingTasksAndInvalidatesTimers) {
    bool ran = false;
    loop.async([&] { ran = true; });
    loop.asyncAfter(1, [&] { ran = true; });
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { ran = true; });

    tessaline::platform::TestHooks::reset(loop);
    // Goes past the due time of 1, so a delayed task or timer that survived the reset would show
    // up.
    time.advance(5);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(MainLoopTest, MainThreadIsTheOneThatPumpsTheLoop) {
    EXPECT_TRUE(tessaline::platform::isMainThread());
    // Starts as true so that the check fails unless the thread really wrote its answer.
    bool onWorker = true;
    std::thread([&] { onWorker = tessaline::platform::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST_F(MainLoopTest, VirtualTimeRestoresTheSystemClockAndEmptiesTheLoop) {
    bool ran = false;
    {
        VirtualTime nested(42);
        EXPECT_EQ(tessaline::platform::clock().now(), 42);
        loop.async([&] { ran = true; });
    }
    // The end of nested leaves no manual clock, although the fixture's own time is still alive, so
    // the rest of this test does not use time.
    EXPECT_EQ(tessaline::platform::manualClock(), nullptr);
    loop.runUntilIdle();
    EXPECT_FALSE(ran);
}

using MainLoopDeathTest = MainLoopTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is the reason for
// the alias.
TEST_F(MainLoopDeathTest, MisuseIsFatal) {
    // The clock is removed in the child process only, so the fixture's virtual clock stays in
    // place for the next checks.
    EXPECT_DEATH(
        {
            tessaline::platform::setClock(nullptr);
            loop.advance(1);
        },
        "needs a ManualClock");
    EXPECT_DEATH(loop.advance(-1), "non-negative");
    EXPECT_DEATH(std::thread([&] { loop.runUntilIdle(); }).join(), "on the main thread");
}

// Without virtual time: what a host application does.
TEST(MainLoopRunTest, RunWakesForPostsFromAnotherThreadAndReturnsOnStop) {
    auto& loop = MainLoop::main();
    // No fixture prepares this test, so it empties the shared loop itself, here and at the end.
    tessaline::platform::TestHooks::reset(loop);
    std::vector<std::string> order;
    std::thread worker([&] {
        loop.async([&] {
            order.push_back("posted");
            loop.asyncAfter(0, [&] {
                order.push_back("delayed");
                loop.stop();
            });
        });
    });
    // Blocks until the delayed task calls stop. The worker is joined afterwards, because its posts
    // are what make run return.
    loop.run();
    worker.join();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "delayed"}));
    tessaline::platform::TestHooks::reset(loop);
}

} // namespace

/*
 * Drives a repeating timer with a virtual clock and simulated application states. The timer calls
 * back only while the application is active, stops in the background and restarts on return. With
 * the 15 s interval, a return also brings one extra call 4 s later. stop() lasts until the next
 * return to the foreground, whereas invalidate() is final and also cancels what is already
 * pending.
 */
#include "analytics/FlushTimer.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace tessaline {
namespace {

using platform::ui::Application;

class FlushTimerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The callback captures the fixture, and the application object is shared between tests.
        // The timer therefore goes first, and then the application's state is put back for the
        // next test.
        timer.reset();
        tessaline::platform::TestHooks::reset(Application::shared());
    }

    std::shared_ptr<FlushTimer> make(double interval = 15.0) {
        timer = FlushTimer::create(interval, [this] { ++calls; });
        // create() leaves the start to queued work, so without this the timer would not be running
        // yet when make() returns.
        time.runUntilIdle();
        return timer;
    }

    testing::VirtualTime time;
    std::shared_ptr<FlushTimer> timer;
    int calls = 0;
};

TEST_F(FlushTimerTest, TicksEveryIntervalWhileActive) {
    make();
    EXPECT_TRUE(timer->isRunning());
    time.advance(14.9);
    EXPECT_EQ(calls, 0);
    time.advance(0.1);
    EXPECT_EQ(calls, 1);
    // Now at 45 s in total, which makes three ticks.
    time.advance(30);
    EXPECT_EQ(calls, 3);
}

TEST_F(FlushTimerTest, TicksDoNothingWhileInactive) {
    Application::shared().setState(Application::State::inactive);
    make();
    EXPECT_TRUE(timer->isRunning());
    // Three ticks pass here without a call. They are not made up for later: after activation the
    // next 15 s bring exactly one.
    time.advance(45);
    EXPECT_EQ(calls, 0);
    Application::shared().setState(Application::State::active);
    time.advance(15);
    EXPECT_EQ(calls, 1);
}

TEST_F(FlushTimerTest, BackgroundStopsItAndForegroundRestartsItWithACallFourSecondsLater) {
    make();
    Application::shared().setState(Application::State::background);
    EXPECT_FALSE(timer->isRunning());
    time.advance(120);
    EXPECT_EQ(calls, 0);

    Application::shared().setState(Application::State::active);
    EXPECT_TRUE(timer->isRunning());
    time.advance(3.9);
    EXPECT_EQ(calls, 0);
    time.advance(0.1);
    EXPECT_EQ(calls, 1);
    // 3.9 + 0.1 + 11 makes 15 s since the return. The extra call at 4 s did not shift the regular
    // tick.
    time.advance(11); // the restarted timer's first tick, 15 s after the return
    EXPECT_EQ(calls, 2);
}

TEST_F(FlushTimerTest, TheCallAfterReturningNeedsTheApplicationActiveThen) {
    make();
    Application::shared().setState(Application::State::background);
    // The application has left the background but is not active when the 4 s are over, so the
    // extra call is skipped.
    Application::shared().setState(Application::State::inactive);
    time.advance(4);
    EXPECT_EQ(calls, 0);
}

TEST_F(FlushTimerTest, ShortIntervalsGetNoExtraCallOnReturn) {
    make(8.0);
    Application::shared().setState(Application::State::background);
    Application::shared().setState(Application::State::active);
    // This passes the 4 s mark without a call; the first one is the regular tick at 8 s.
    time.advance(7.9);
    EXPECT_EQ(calls, 0);
    time.advance(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FlushTimerTest, MadeInTheBackgroundItWaitsForTheForeground) {
    Application::shared().setState(Application::State::background);
    make();
    EXPECT_FALSE(timer->isRunning());
    time.advance(60);
    EXPECT_EQ(calls, 0);
    Application::shared().setState(Application::State::active);
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(FlushTimerTest, AStoppedTimerComesBackWithTheForeground) {
    make();
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    time.advance(60);
    EXPECT_EQ(calls, 0);
    Application::shared().setState(Application::State::background);
    Application::shared().setState(Application::State::active);
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(FlushTimerTest, AnInvalidatedTimerNeverRunsAgain) {
    make();
    Application::shared().setState(Application::State::background);
    Application::shared().setState(Application::State::active); // the 4 s call is now pending
    timer->invalidate();
    EXPECT_FALSE(timer->isRunning());
    Application::shared().setState(Application::State::background);
    Application::shared().setState(Application::State::active);
    EXPECT_FALSE(timer->isRunning());
    // Long enough for the pending 4 s call and for four regular ticks, none of which may arrive.
    time.advance(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(FlushTimerTest, InvalidatedBeforeItsSchedulingRunsItNeverStarts) {
    // Created directly, because make() would run the queued start before invalidate() could get in
    // ahead of it.
    timer = FlushTimer::create(15.0, [this] { ++calls; });
    timer->invalidate();
    time.advance(60);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tessaline

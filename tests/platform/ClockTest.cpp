/*
 * Swaps a manual clock in for the process clock, moves it by hand from 1000 to 1002.5, then passes
 * null, after which no manual clock is reported and the time exceeds 1.6e9.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/Clock.hpp>

namespace {

TEST(ClockTest, ManualClockReplacesTheProcessClockUntilRestored) {
    auto manual = std::make_shared<tessaline::platform::ManualClock>(1000.0);
    tessaline::platform::setClock(manual);
    EXPECT_EQ(tessaline::platform::clock().now(), 1000.0);
    manual->advance(2.5);
    EXPECT_EQ(tessaline::platform::clock().now(), 1002.5);
    ASSERT_EQ(tessaline::platform::manualClock(), manual.get());

    tessaline::platform::setClock(nullptr);
    EXPECT_EQ(tessaline::platform::manualClock(), nullptr);
    EXPECT_GT(tessaline::platform::clock().now(), 1.6e9);
}

} // namespace

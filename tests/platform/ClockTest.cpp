#include <gtest/gtest.h>

#include <platform/Clock.hpp>

namespace {

TEST(ClockTest, ManualClockReplacesTheProcessClockUntilRestored) {
    auto manual = std::make_shared<platform::ManualClock>(1000.0);
    platform::setClock(manual);
    EXPECT_EQ(platform::clock().now(), 1000.0);
    manual->advance(2.5);
    EXPECT_EQ(platform::clock().now(), 1002.5);
    ASSERT_EQ(platform::manualClock(), manual.get());

    platform::setClock(nullptr);
    EXPECT_EQ(platform::manualClock(), nullptr);
    EXPECT_GT(platform::clock().now(), 1.6e9);
}

} // namespace

#pragma once

#include <tessaline/platform/Clock.hpp>

#include <memory>

namespace tessaline::testing {

/// Puts a test on virtual time: installs a ManualClock as the process clock and starts from an
/// empty main loop; on destruction empties the main loop again and restores the system clock.
class VirtualTime {
public:
    static constexpr double kDefaultStart = 1'700'000'000.0;

    explicit VirtualTime(double start = kDefaultStart);
    ~VirtualTime();

    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    platform::ManualClock& clock() { return *clock_; }
    double now() const { return clock_->now(); }

    /// MainLoop::advance on the main loop.
    void advance(double seconds);
    /// MainLoop::runUntilIdle on the main loop.
    void runUntilIdle();

private:
    std::shared_ptr<platform::ManualClock> clock_;
};

} // namespace tessaline::testing

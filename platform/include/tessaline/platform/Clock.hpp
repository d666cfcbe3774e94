#pragma once

#include <tessaline/platform/Export.hpp>

#include <atomic>
#include <memory>

namespace tessaline::platform {

/// The process's one notion of "now": dates, timers, expiry and log times all read it.
class TESSALINE_PLATFORM_EXPORT Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
};

class TESSALINE_PLATFORM_EXPORT SystemClock final : public Clock {
public:
    double now() const override;
};

/// A clock that moves only when told to; safe to read from any thread.
class TESSALINE_PLATFORM_EXPORT ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1'700'000'000.0) : now_(start) {}
    double now() const override { return now_.load(std::memory_order_acquire); }
    void set(double seconds) { now_.store(seconds, std::memory_order_release); }
    void advance(double seconds) { set(now() + seconds); }

private:
    std::atomic<double> now_;
};

/// The process clock (a SystemClock until replaced).
TESSALINE_PLATFORM_EXPORT Clock& clock();
/// Replaces the process clock; nullptr restores the system clock.
TESSALINE_PLATFORM_EXPORT void setClock(std::shared_ptr<Clock> clock);
/// The process clock as a ManualClock, or nullptr when it runs on real time.
TESSALINE_PLATFORM_EXPORT ManualClock* manualClock();

} // namespace tessaline::platform

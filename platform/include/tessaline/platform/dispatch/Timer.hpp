#pragma once

#include <tessaline/platform/Export.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tessaline::platform {

class MainLoop;

/// A timer on the main loop. Fire times are on the process clock; a repeating timer fires every
/// `interval` seconds until invalidated, a one-shot timer fires once and then becomes invalid.
/// The main loop keeps a scheduled timer alive, so dropping the pointer does not stop it.
class TESSALINE_PLATFORM_EXPORT Timer {
public:
    using Block = std::function<void(Timer&)>;

    /// Schedules a timer on the main loop; its first firing is `interval` seconds from now.
    /// Intervals below 0.1 ms (NaN included) are raised to 0.1 ms.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Stops the timer for good and releases its block; safe from any thread and from the block.
    void invalidate();
    bool isValid() const { return valid_.load(std::memory_order_acquire); }

private:
    friend class MainLoop;
    Timer(MainLoop& loop, double interval, bool repeats, Block block);

    MainLoop& loop_;
    const double interval_;
    const bool repeats_;
    std::atomic<bool> valid_{true};
    // Guarded by the main loop's lock: the block (absent while it runs) and the pending firing.
    Block block_;
    std::optional<std::pair<double, std::uint64_t>> key_;
};

} // namespace tessaline::platform

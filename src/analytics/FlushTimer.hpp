#pragma once

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/dispatch/Timer.hpp>

#include <functional>
#include <memory>
#include <mutex>

namespace tessaline {

/// A repeating timer on the main loop that runs only while the application is in the
/// foreground: it stops when the application enters the background and starts again when it
/// returns, with one extra call 4 seconds after the return for intervals above 8 seconds.
/// Ticks and notifications run on the main thread; `stop` and `invalidate` are safe from any
/// thread.
class FlushTimer : public std::enable_shared_from_this<FlushTimer> {
public:
    /// Observes the application's foreground and background notifications and, on the main
    /// queue, schedules the timer unless the application is then in the background.
    static std::shared_ptr<FlushTimer> create(double timeInterval, std::function<void()> callback);
    ~FlushTimer();

    FlushTimer(const FlushTimer&) = delete;
    FlushTimer& operator=(const FlushTimer&) = delete;

    double timeInterval() const { return timeInterval_; }

    /// The timer's action: runs the callback when the application is active.
    void tick();
    void applicationWillEnterForeground();
    void applicationDidEnterBackground();

    /// Stops the running timer; the next return to the foreground schedules it again.
    void stop();
    /// Stops for good: the timer, the observations and any call still to come.
    void invalidate();
    bool isRunning() const;

private:
    struct Token {};

public:
    FlushTimer(Token, double timeInterval, std::function<void()> callback)
        : timeInterval_(timeInterval), callback_(std::move(callback)) {}

private:
    /// Schedules the repeating timer unless one runs or the object was invalidated.
    void schedule();
    bool isInvalidated() const;

    const double timeInterval_;
    const std::function<void()> callback_;

    mutable std::mutex mutex_;
    std::shared_ptr<platform::Timer> timer_;
    bool invalidated_ = false;
    platform::NotificationCenter::Observation foreground_;
    platform::NotificationCenter::Observation background_;
};

} // namespace tessaline

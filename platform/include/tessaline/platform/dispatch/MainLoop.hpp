#pragma once

#include <tessaline/platform/Export.hpp>

#include <functional>
#include <memory>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform {

class Timer;

/// The main thread's run loop: a FIFO queue of tasks, delayed tasks and timers, all timed on the
/// process clock. Posting is safe from any thread; the loop is pumped on the main thread only.
class TESSALINE_PLATFORM_EXPORT MainLoop {
public:
    using Task = std::function<void()>;

    /// The process's one main loop. The first thread to call this becomes the main thread.
    static MainLoop& main();

    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// Queues the task behind every task already queued.
    void async(Task task);
    /// Runs the task once the process clock has moved `seconds` on; never before the caller
    /// returns, not even with a zero delay. A negative or NaN delay counts as zero.
    void asyncAfter(double seconds, Task task);

    /// Runs the loop on the calling (main) thread until stop(). On a real clock it sleeps until the
    /// next delayed task is due or another thread posts.
    void run();
    /// Makes the running run() return after the task in progress; does nothing when none runs.
    /// Safe from any thread.
    void stop();

    /// Runs every ready task, including tasks they post, but nothing dated in the future.
    void runUntilIdle();
    /// Moves the process clock (which must be a ManualClock) forward by `seconds`, running delayed
    /// tasks and timers in time order with the clock set to each one's due time, then sets the
    /// clock to the end time and runs what is ready.
    void advance(double seconds);
    /// Runs ready tasks and waits for tasks posted by other threads until the predicate holds or
    /// `realTimeoutSeconds` of real time pass. Answers whether the predicate held.
    bool runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds);

    /// Whether the calling thread is the main thread.
    bool isMainThread() const;

private:
    friend class tessaline::platform::TestHooks;
    /// Drops every pending task and timer (the timers become invalid) and makes the calling thread
    /// the main thread.
    void resetState();
    friend class Timer;
    // Hidden, with their members and what the standard library makes of them.
    struct [[gnu::visibility("hidden")]] Job;
    struct [[gnu::visibility("hidden")]] State;

    MainLoop();
    ~MainLoop();

    void requireMainThread(const char* operation) const;
    bool runNext();
    void fire(std::shared_ptr<Timer> timer, double due);
    void schedule(const std::shared_ptr<Timer>& timer);
    void invalidate(Timer& timer);

    std::unique_ptr<State> state_;
};

/// Whether the calling thread owns the main loop.
TESSALINE_PLATFORM_EXPORT bool isMainThread();

} // namespace tessaline::platform

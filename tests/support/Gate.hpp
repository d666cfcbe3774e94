#pragma once
// Holding a server's answers back from another thread until the test lets them go.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessaline::testing {

/// Closed at first: wait() blocks (20 real seconds at the most) until open(). Safe from any
/// thread.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    /// Holds the next waits again.
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

} // namespace tessaline::testing

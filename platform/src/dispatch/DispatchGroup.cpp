/*
 * Counts outstanding work and, when the count returns to zero, wakes waiting threads and posts the
 * stored notifications to the main loop. One mutex guards both the count and the notifications. A
 * notification runs only when the main loop gets to it, so wait() can return before it has run.
 */
#include "tessaline/platform/dispatch/DispatchGroup.hpp"

#include "tessaline/platform/Process.hpp"
#include "tessaline/platform/dispatch/MainLoop.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tessaline::platform {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable emptied;
    long outstanding = 0;
    std::vector<Task> notifications;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->outstanding;
}

void DispatchGroup::leave() {
    const auto state = state_; // the group may go away on another thread once it empties
    std::vector<Task> due;
    {
        std::lock_guard lock(state->mutex);
        if (state->outstanding == 0)
            fatal("DispatchGroup::leave called more often than enter");
        if (--state->outstanding > 0)
            return;
        due.swap(state->notifications);
        state->emptied.notify_all();
    }
    for (auto& task : due)
        MainLoop::main().async(std::move(task));
}

void DispatchGroup::notify(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        // Checking and storing under one lock keeps the last leave() from slipping in between and
        // stranding the task.
        if (state_->outstanding > 0) {
            state_->notifications.push_back(std::move(task));
            return;
        }
    }
    MainLoop::main().async(std::move(task));
}

bool DispatchGroup::wait(double realTimeoutSeconds) {
    // Zero, negative and NaN timeouts become 0, a plain check of the count; the one-year cap keeps
    // an infinite timeout from overflowing the clock.
    const double seconds =
        realTimeoutSeconds > 0 ? std::min(realTimeoutSeconds, 86'400.0 * 365) : 0;
    std::unique_lock lock(state_->mutex);
    return state_->emptied.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [&] { return state_->outstanding == 0; });
}

} // namespace tessaline::platform

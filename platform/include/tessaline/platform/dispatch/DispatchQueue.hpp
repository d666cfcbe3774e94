#pragma once

#include <tessaline/platform/Export.hpp>

#include <functional>
#include <memory>
#include <string>

namespace tessaline::platform {

/// A serial queue: tasks run one at a time, in the order posted, on the queue's own worker thread,
/// which starts with the first task. Destroying the queue runs the tasks still queued, then ends
/// the worker.
class TESSALINE_PLATFORM_EXPORT DispatchQueue {
public:
    using Task = std::function<void()>;

    explicit DispatchQueue(std::string label);
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return label_; }

    /// Queues the task; safe from any thread.
    void async(Task task);
    /// Runs the task on the queue and waits for it. Calling it from one of the queue's own tasks
    /// is a fatal error (it would never return).
    void sync(const Task& task);

private:
    // Hidden, with its members: the queue's own business.
    struct [[gnu::visibility("hidden")]] State;

    std::string label_;
    std::shared_ptr<State> state_;
};

} // namespace tessaline::platform

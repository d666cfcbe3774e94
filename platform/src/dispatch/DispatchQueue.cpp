#include "platform/dispatch/DispatchQueue.hpp"

#include "platform/Process.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include <pthread.h>

namespace platform {

struct DispatchQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;

    // The worker owns a reference, so it can finish draining even when the queue is destroyed by
    // one of its own tasks.
    static void work(const std::shared_ptr<State>& state) {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty())
                return;
            {
                Task task = std::move(state->tasks.front());
                state->tasks.pop_front();
                lock.unlock();
                task();
            } // the task's captures are released outside the lock
            lock.lock();
        }
    }
};

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()) {
    worker_ = std::thread([state = state_, name = label_.substr(0, 15)] {
        pthread_setname_np(pthread_self(), name.c_str());
        State::work(state);
    });
}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach(); // destroyed by its own task: the worker drains and ends by itself
    else
        worker_.join();
}

void DispatchQueue::async(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_all();
}

void DispatchQueue::sync(const Task& task) {
    if (worker_.get_id() == std::this_thread::get_id())
        fatal("DispatchQueue::sync called from a task of the same queue '" + label_ + "'");
    if (!task)
        return;
    // Shared with the task, so the worker never touches it after this call has returned.
    struct Completion {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto completion = std::make_shared<Completion>();
    async([completion, &task] {
        task();
        std::lock_guard lock(completion->mutex);
        completion->finished = true;
        completion->done.notify_all();
    });
    std::unique_lock lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
}

} // namespace platform

#include "tessaline/platform/dispatch/DispatchQueue.hpp"

#include "tessaline/platform/Process.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace tessaline::platform {

struct DispatchQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
    std::thread worker; // started by the first task
    // The queue whose worker runs on this thread, if any.
    static thread_local const State* current;

    // The worker owns a reference, so it can finish draining even when the queue is destroyed by
    // one of its own tasks.
    static void work(const std::shared_ptr<State>& state) {
        current = state.get();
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

thread_local const DispatchQueue::State* DispatchQueue::State::current = nullptr;

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()) {}

DispatchQueue::~DispatchQueue() {
    std::thread worker;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        worker = std::move(state_->worker);
    }
    if (!worker.joinable())
        return; // never given a task
    state_->wake.notify_all();
    if (State::current == state_.get())
        worker.detach(); // destroyed by its own task: the worker drains and ends by itself
    else
        worker.join();
}

void DispatchQueue::async(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (!state_->worker.joinable() && !state_->stopping)
            state_->worker = std::thread([state = state_, name = label_.substr(0, 15)] {
                pthread_setname_np(pthread_self(), name.c_str());
                State::work(state);
            });
    }
    state_->wake.notify_all();
}

void DispatchQueue::sync(const Task& task) {
    if (State::current == state_.get())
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

} // namespace tessaline::platform

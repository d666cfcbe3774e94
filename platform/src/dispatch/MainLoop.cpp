#include "tessaline/platform/dispatch/MainLoop.hpp"

#include "tessaline/platform/Clock.hpp"
#include "tessaline/platform/Process.hpp"
#include "tessaline/platform/dispatch/Timer.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessaline::platform {

namespace {

using Key = std::pair<double, std::uint64_t>; // due time, then order of posting
using SteadyClock = std::chrono::steady_clock;

// Bounds a real-time wait so that huge or infinite values cannot overflow the steady clock.
SteadyClock::duration realDuration(double seconds) {
    if (!(seconds > 0))
        return SteadyClock::duration::zero();
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(std::min(seconds, 86'400.0 * 365)));
}

} // namespace

// A queued unit of work: a plain task, or the firing of a timer due at `due`.
struct MainLoop::Job {
    Task task;
    std::shared_ptr<Timer> timer;
    double due = 0;
};

struct MainLoop::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> ready;
    std::map<Key, Job> delayed;
    std::uint64_t nextSequence = 0;
    std::uint64_t generation = 0; // bumped by resetState, so a timer firing across it stops
    bool running = false;
    bool stopRequested = false;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

    // Moves delayed jobs that have come due to the back of the ready queue, in time order.
    void collectDue() {
        // Most turns have no timer: they are spared the clock read.
        if (delayed.empty())
            return;
        const double now = clock().now();
        while (!delayed.empty() && delayed.begin()->first.first <= now) {
            auto node = delayed.extract(delayed.begin());
            if (node.mapped().timer)
                node.mapped().timer->key_.reset();
            ready.push_back(std::move(node.mapped()));
        }
    }

    // Sleeps until another thread posts, the next delayed job is due (on a clock that moves by
    // itself; a manual clock moves only through advance()), or the deadline passes.
    void waitForWork(std::unique_lock<std::mutex>& lock,
                     std::optional<SteadyClock::time_point> deadline) {
        if (!delayed.empty() && manualClock() == nullptr) {
            const auto due =
                SteadyClock::now() + realDuration(delayed.begin()->first.first - clock().now());
            deadline = deadline ? std::min(*deadline, due) : due;
        }
        if (deadline)
            wake.wait_until(lock, *deadline);
        else
            wake.wait(lock);
    }
};

MainLoop& MainLoop::main() {
    // Never destroyed: worker threads may still post while the process exits.
    static MainLoop* const loop = new MainLoop();
    return *loop;
}

MainLoop::MainLoop() : state_(std::make_unique<State>()) {}

MainLoop::~MainLoop() = default;

void MainLoop::async(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->ready.push_back(Job{std::move(task), nullptr, 0});
    }
    state_->wake.notify_all();
}

void MainLoop::asyncAfter(double seconds, Task task) {
    if (!task)
        return;
    const double due = clock().now() + (seconds > 0 ? seconds : 0.0);
    {
        std::lock_guard lock(state_->mutex);
        state_->delayed.emplace(Key{due, state_->nextSequence++},
                                Job{std::move(task), nullptr, due});
    }
    state_->wake.notify_all();
}

void MainLoop::run() {
    requireMainThread("MainLoop::run");
    auto& s = *state_;
    std::unique_lock lock(s.mutex);
    s.running = true;
    s.stopRequested = false;
    while (!s.stopRequested) {
        s.collectDue();
        if (s.ready.empty()) {
            s.waitForWork(lock, std::nullopt);
            continue;
        }
        lock.unlock();
        runNext();
        lock.lock();
    }
    s.running = false;
    s.stopRequested = false;
}

void MainLoop::stop() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->running)
            state_->stopRequested = true;
    }
    state_->wake.notify_all();
}

void MainLoop::runUntilIdle() {
    requireMainThread("MainLoop::runUntilIdle");
    while (runNext()) {
    }
}

void MainLoop::advance(double seconds) {
    requireMainThread("MainLoop::advance");
    ManualClock* manual = manualClock();
    if (manual == nullptr)
        fatal("MainLoop::advance needs a ManualClock as the process clock");
    if (!std::isfinite(seconds) || seconds < 0)
        fatal("MainLoop::advance needs a finite, non-negative interval");

    const double end = manual->now() + seconds;
    for (;;) {
        runUntilIdle();
        std::optional<double> next;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->delayed.empty())
                next = state_->delayed.begin()->first.first;
        }
        if (!next || *next > end)
            break;
        if (*next > manual->now())
            manual->set(*next);
    }
    if (end > manual->now())
        manual->set(end);
    runUntilIdle();
}

bool MainLoop::runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds) {
    requireMainThread("MainLoop::runUntil");
    const auto deadline = SteadyClock::now() + realDuration(realTimeoutSeconds);
    for (;;) {
        if (predicate())
            return true;
        if (runNext())
            continue;
        std::unique_lock lock(state_->mutex);
        if (SteadyClock::now() >= deadline)
            return false;
        state_->collectDue();
        if (state_->ready.empty())
            state_->waitForWork(lock, deadline);
    }
}

bool MainLoop::isMainThread() const {
    return state_->mainThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void MainLoop::resetState() {
    // Dropped work is destroyed after the lock is released: a capture's destructor may post.
    std::deque<Job> ready;
    std::map<Key, Job> delayed;
    std::vector<Timer::Block> blocks;
    {
        std::lock_guard lock(state_->mutex);
        ready.swap(state_->ready);
        delayed.swap(state_->delayed);
        ++state_->generation;
        state_->mainThread.store(std::this_thread::get_id(), std::memory_order_release);
        auto retire = [&](Job& job) {
            if (!job.timer)
                return;
            job.timer->valid_.store(false, std::memory_order_release);
            job.timer->key_.reset();
            blocks.push_back(std::move(job.timer->block_));
        };
        for (auto& job : ready)
            retire(job);
        for (auto& [key, job] : delayed)
            retire(job);
    }
}

void MainLoop::requireMainThread(const char* operation) const {
    if (!isMainThread())
        fatal(std::string(operation) + " must be called on the main thread");
}

bool MainLoop::runNext() {
    Job job;
    {
        std::lock_guard lock(state_->mutex);
        state_->collectDue();
        if (state_->ready.empty())
            return false;
        job = std::move(state_->ready.front());
        state_->ready.pop_front();
    }
    if (job.timer)
        fire(std::move(job.timer), job.due);
    else
        job.task();
    return true;
}

void MainLoop::fire(std::shared_ptr<Timer> timer, double due) {
    auto& s = *state_;
    Timer::Block block;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(s.mutex);
        if (!timer->isValid())
            return;
        // Taken out while it runs, so that invalidate() from inside the block cannot destroy it.
        block = std::move(timer->block_);
        generation = s.generation;
    }
    if (block)
        block(*timer);

    Timer::Block dropped; // destroyed after the lock is released
    std::lock_guard lock(s.mutex);
    if (!timer->repeats_ || !timer->isValid() || generation != s.generation) {
        timer->valid_.store(false, std::memory_order_release);
        dropped = std::move(block);
        return;
    }
    timer->block_ = std::move(block);
    double next = due + timer->interval_;
    const double now = clock().now();
    if (next <= now) // the loop fell behind: missed firings are skipped, not replayed
        next = due + timer->interval_ * (std::floor((now - due) / timer->interval_) + 1);
    const Key key{next, s.nextSequence++};
    timer->key_ = key;
    s.delayed.emplace(key, Job{nullptr, std::move(timer), next});
}

void MainLoop::schedule(const std::shared_ptr<Timer>& timer) {
    const double due = clock().now() + timer->interval_;
    {
        std::lock_guard lock(state_->mutex);
        timer->key_ = Key{due, state_->nextSequence++};
        state_->delayed.emplace(*timer->key_, Job{nullptr, timer, due});
    }
    state_->wake.notify_all();
}

void MainLoop::invalidate(Timer& timer) {
    // The pending firing holds a reference to the timer: release it after the lock.
    std::map<Key, Job>::node_type pending;
    Timer::Block block;
    std::lock_guard lock(state_->mutex);
    timer.valid_.store(false, std::memory_order_release);
    if (timer.key_) {
        pending = state_->delayed.extract(*timer.key_);
        timer.key_.reset();
    }
    block = std::move(timer.block_);
}

bool isMainThread() {
    return MainLoop::main().isMainThread();
}

} // namespace tessaline::platform

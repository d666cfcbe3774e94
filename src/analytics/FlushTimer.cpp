/*
 * Runs a callback at a fixed interval in step with the application's life cycle. Creation
 * registers two notification handlers and hops to the main loop for the first scheduling;
 * afterwards the handlers start and stop the timer, and a tick reaches the callback only past the
 * active and invalidated checks. The mutex guards the timer, the flag and the observations, and is
 * released before the callback runs, so the callback may itself stop or invalidate the object.
 */
#include "analytics/FlushTimer.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>

namespace tessaline {

namespace {

using platform::ui::Application;

bool isActive() {
    return Application::shared().state() == Application::State::active;
}

// A state that is neither active nor background still lets the timer be scheduled, but its ticks
// skip the callback.
bool isInBackground() {
    return Application::shared().state() == Application::State::background;
}

} // namespace

std::shared_ptr<FlushTimer> FlushTimer::create(double timeInterval,
                                               std::function<void()> callback) {
    auto timer = std::make_shared<FlushTimer>(Token{}, timeInterval, std::move(callback));
    // The object owns its observations and its timer, so a strong capture in their closures would
    // form a cycle and the destructor would not run.
    std::weak_ptr<FlushTimer> weak = timer;
    auto& center = platform::NotificationCenter::defaultCenter();
    {
        std::lock_guard lock(timer->mutex_);
        timer->foreground_ =
            center.addObserver(Application::willEnterForegroundNotification, [weak](const auto&) {
                if (auto self = weak.lock())
                    self->applicationWillEnterForeground();
            });
        timer->background_ =
            center.addObserver(Application::didEnterBackgroundNotification, [weak](const auto&) {
                if (auto self = weak.lock())
                    self->applicationDidEnterBackground();
            });
    }
    // It may be made on the buffer's queue; the timer belongs to the main loop.
    platform::MainLoop::main().async([weak] {
        auto self = weak.lock();
        if (self && !isInBackground())
            self->schedule();
    });
    return timer;
}

FlushTimer::~FlushTimer() {
    invalidate();
}

void FlushTimer::schedule() {
    std::lock_guard lock(mutex_);
    // Coming to the foreground twice in a row keeps the first timer; a second one would double the
    // calls.
    if (timer_ || invalidated_)
        return;
    std::weak_ptr<FlushTimer> weak = weak_from_this();
    timer_ = platform::Timer::scheduledTimer(timeInterval_, true, [weak](platform::Timer&) {
        if (auto self = weak.lock())
            self->tick();
    });
}

void FlushTimer::tick() {
    if (isActive() && !isInvalidated())
        callback_();
}

void FlushTimer::applicationWillEnterForeground() {
    schedule();
    if (timeInterval_ <= 8.0)
        return;
    std::weak_ptr<FlushTimer> weak = weak_from_this();
    // With an interval of 10 the extra call comes at 4 seconds, ahead of the first tick; with 8
    // there is none.
    platform::MainLoop::main().asyncAfter(4.0, [weak] {
        auto self = weak.lock();
        if (self && isActive() && !self->isInvalidated())
            self->callback_();
    });
}

void FlushTimer::applicationDidEnterBackground() {
    stop();
}

void FlushTimer::stop() {
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // Emptying the member under the lock lets a later scheduling start afresh, and the timer
        // is invalidated outside the lock.
        timer = std::move(timer_);
    }
    if (timer)
        timer->invalidate();
}

void FlushTimer::invalidate() {
    platform::NotificationCenter::Observation foreground;
    platform::NotificationCenter::Observation background;
    {
        std::lock_guard lock(mutex_);
        // Set before the timer is stopped, so a scheduling block still waiting on the main loop
        // finds the flag and starts nothing.
        invalidated_ = true;
        foreground = std::move(foreground_);
        background = std::move(background_);
    }
    foreground.cancel();
    background.cancel();
    stop();
}

bool FlushTimer::isRunning() const {
    std::lock_guard lock(mutex_);
    return timer_ && timer_->isValid();
}

bool FlushTimer::isInvalidated() const {
    std::lock_guard lock(mutex_);
    return invalidated_;
}

} // namespace tessaline

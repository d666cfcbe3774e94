#include "tessaline/platform/dispatch/Timer.hpp"

#include "tessaline/platform/dispatch/MainLoop.hpp"

namespace tessaline::platform {

namespace {
// A zero interval would make a repeating timer fire forever within one turn.
constexpr double kMinimumInterval = 0.0001;
} // namespace

Timer::Timer(MainLoop& loop, double interval, bool repeats, Block block)
    : loop_(loop), interval_(interval >= kMinimumInterval ? interval : kMinimumInterval),
      repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto& loop = MainLoop::main();
    std::shared_ptr<Timer> timer(new Timer(loop, interval, repeats, std::move(block)));
    loop.schedule(timer);
    return timer;
}

void Timer::invalidate() {
    loop_.invalidate(*this);
}

} // namespace tessaline::platform

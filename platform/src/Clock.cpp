#include "tessaline/platform/Clock.hpp"

#include <chrono>
#include <mutex>
#include <vector>

namespace tessaline::platform {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

namespace {
struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    std::atomic<Clock*> current{clock.get()};
};
ClockSlot& slot() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new ClockSlot();
    return *instance;
}
} // namespace

Clock& clock() {
    return *slot().current.load(std::memory_order_acquire);
}

void setClock(std::shared_ptr<Clock> clock) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // The old clock is kept alive: a reader on another thread may still hold it.
    static auto* const retired = new std::vector<std::shared_ptr<Clock>>();
    retired->push_back(s.clock);
    s.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    s.current.store(s.clock.get(), std::memory_order_release);
}

ManualClock* manualClock() {
    return dynamic_cast<ManualClock*>(&clock());
}

} // namespace tessaline::platform

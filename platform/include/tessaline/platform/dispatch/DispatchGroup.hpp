#pragma once

#include <tessaline/platform/Export.hpp>

#include <functional>
#include <memory>

namespace tessaline::platform {

/// Tracks work in flight. Copies share one group, so a copy can travel with the work.
class TESSALINE_PLATFORM_EXPORT DispatchGroup {
public:
    using Task = std::function<void()>;

    DispatchGroup();

    void enter();
    /// Balances one enter(); leaving more often than entering is a fatal error.
    void leave();
    /// Posts the task to the main loop once every enter() has been left (at once if none is
    /// outstanding).
    void notify(Task task);
    /// Blocks until every enter() has been left or `realTimeoutSeconds` of real time pass.
    /// Answers whether the group emptied.
    bool wait(double realTimeoutSeconds);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tessaline::platform

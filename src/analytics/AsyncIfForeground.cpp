/*
 * Waits on the main loop and looks at the application's state when the delay ends, not when the
 * call is made.
 */
#include "analytics/AsyncIfForeground.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>

namespace tessaline {

void asyncIfForeground(std::weak_ptr<platform::DispatchQueue> queue, double delay,
                       platform::DispatchQueue::Task block) {
    platform::MainLoop::main().asyncAfter(
        delay, [queue = std::move(queue), block = std::move(block)]() mutable {
            using platform::ui::Application;
            if (Application::shared().state() == Application::State::background)
                return;
            // Held weakly while waiting, so a pending block does not keep the queue alive.
            if (auto target = queue.lock())
                target->async(std::move(block));
        });
}

} // namespace tessaline

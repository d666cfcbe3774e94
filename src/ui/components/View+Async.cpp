/*
 * Hands the action to the main loop's delayed call, ignoring the view it receives.
 */
#include "ui/components/View+Async.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>

namespace tessaline {

void async(const platform::ui::View& /*view*/, double interval, std::function<void()> action) {
    platform::MainLoop::main().asyncAfter(interval, std::move(action));
}

} // namespace tessaline

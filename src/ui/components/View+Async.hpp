#pragma once

#include <tessaline/platform/ui/View.hpp>

#include <functional>

namespace tessaline {

/// Runs `action` once on the main queue after `interval` seconds, never before returning. The
/// view is not used nor kept; nothing cancels the action.
void async(const platform::ui::View& view, double interval, std::function<void()> action);

} // namespace tessaline

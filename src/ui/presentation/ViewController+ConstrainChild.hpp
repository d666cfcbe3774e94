#pragma once

#include <tessaline/platform/ui/ViewController.hpp>

namespace tessaline {

/// Pins the four edges of the child's view to `view`. The caller adds the child and its view
/// first; this only constrains.
void constrainChild(platform::ui::ViewController& controller, platform::ui::ViewController& child,
                    platform::ui::View& view);

} // namespace tessaline

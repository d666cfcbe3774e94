#pragma once

#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline {

/// Makes the next change of the stack (made without animation) slide in from the left in
/// 0.2 s, so that going forward looks like going back.
void setPushAsPopAnimation(platform::ui::NavigationController& navigationController);

} // namespace tessaline

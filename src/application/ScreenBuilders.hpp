#pragma once

#include "core/navigation/ScreenRegistry.hpp"

#include <map>

namespace tessaline {

/// The kit's own builder of each flow screen built so far: what the screen registry holds before
/// anything changes it, whether or not the kit has been started.
std::map<ScreenKind, ScreenBuilder> builtInScreenBuilders();

} // namespace tessaline

#pragma once

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <optional>

namespace tessaline {

/// The two looks of the sheet's navigation bar.
enum class NavBarStyle { translucent, pink };

/// Styles the controller's navigation bar and items before it is shown: a back arrow as left
/// item unless one exists, then the transparent bar or the pink bar with the logo, and the
/// items' tints (`tintColor`, or the style's defaults). Bar-level settings are skipped for a
/// controller outside a navigation controller.
void configNavBar(platform::ui::ViewController& controller, NavBarStyle style,
                  std::optional<platform::ui::Color> tintColor);

/// The back arrow's action: pops the top screen of the sheet of the flow the controller is on
/// (coordinatorOf()); nothing outside a flow.
void backNavigation(platform::ui::ViewController& controller);

} // namespace tessaline

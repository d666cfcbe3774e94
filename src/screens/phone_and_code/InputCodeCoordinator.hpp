#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/phone_and_code/InputCodeViewController.hpp"
#include "screens/phone_and_code/InputCodeViewModel.hpp"

namespace tessaline {

/// The SMS code screen's coordinator: signing up takes the full-screen height, the other modes
/// keep the sheet's; the screen can always be left backwards to the number it came from. Make
/// it through create().
class InputCodeCoordinator
    : public NavigatableCoordinator<InputCodeViewController, InputCodeViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    /// Flexible when signing in, welcomed back or resetting; full screen when signing up or
    /// without arguments.
    PreferredScale preferredScale() const override;
    bool canHaveBackNavigation() const override { return true; }
};

} // namespace tessaline

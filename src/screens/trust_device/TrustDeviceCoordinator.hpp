#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/trust_device/TrustDeviceViewController.hpp"
#include "screens/trust_device/TrustDeviceViewModel.hpp"

namespace tessaline {

/// The trust-device screen's coordinator: the screen keeps the sheet's height and is left only
/// through the close button. Make it through create().
class TrustDeviceCoordinator
    : public NavigatableCoordinator<TrustDeviceViewController, TrustDeviceViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return false; }
};

} // namespace tessaline

#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/welcome/WelcomeViewController.hpp"
#include "screens/welcome/WelcomeViewModel.hpp"

namespace tessaline {

/// The welcome back screen's coordinator: the screen takes the reduced height and is left only
/// through the close button.
class WelcomeCoordinator : public NavigatableCoordinator<WelcomeViewController, WelcomeViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override {
        return PreferredScale::fixed(SlideUpScale::reduced);
    }
    bool canHaveBackNavigation() const override { return false; }
};

} // namespace tessaline

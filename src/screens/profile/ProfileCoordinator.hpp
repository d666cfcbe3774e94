#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/profile/ProfileViewController.hpp"
#include "screens/profile/ProfileViewModel.hpp"

namespace tessaline {

/// The profile screen's coordinator: the form always takes the full height and is left only
/// through the close button. Make it through create().
class ProfileCoordinator : public NavigatableCoordinator<ProfileViewController, ProfileViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override {
        return PreferredScale::fixed(SlideUpScale::fullScreen);
    }
    bool canHaveBackNavigation() const override { return false; }
};

} // namespace tessaline

#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/phone_and_code/InputPhoneViewController.hpp"
#include "screens/phone_and_code/InputPhoneViewModel.hpp"

namespace tessaline {

/// The phone screen's coordinator: the screen keeps the sheet's height and can be left
/// backwards.
class InputPhoneCoordinator
    : public NavigatableCoordinator<InputPhoneViewController, InputPhoneViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return true; }
};

} // namespace tessaline

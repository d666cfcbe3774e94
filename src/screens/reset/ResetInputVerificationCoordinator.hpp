#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/reset/ResetInputVerificationViewController.hpp"
#include "screens/reset/ResetInputVerificationViewModel.hpp"

namespace tessaline {

/// The identity check's coordinator: the screen keeps the sheet's height and may be left
/// backwards. Make it through create().
class ResetInputVerificationCoordinator
    : public NavigatableCoordinator<ResetInputVerificationViewController,
                                    ResetInputVerificationViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return true; }
};

} // namespace tessaline

#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/password/PasswordViewController.hpp"
#include "screens/password/PasswordViewModel.hpp"

#include <optional>

namespace tessaline {

/// The password screen's coordinator. Choosing a password at sign-up takes the full-screen
/// height, and only its confirmation may be left backwards, to the first entry; a reset, or a
/// screen without a mode, keeps the sheet's height and is left through the close button. Make
/// it through create().
class PasswordCoordinator
    : public NavigatableCoordinator<PasswordViewController, PasswordViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override;
    bool canHaveBackNavigation() const override;

private:
    /// The screen's mode; none without one.
    std::optional<PasswordMode> mode() const;
};

} // namespace tessaline

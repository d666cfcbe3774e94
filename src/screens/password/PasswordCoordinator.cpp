/*
 * Derives the sheet's height and its way back from the mode in the root controller's view model,
 * asked anew at each call.
 */
#include "screens/password/PasswordCoordinator.hpp"

namespace tessaline {

std::optional<PasswordMode> PasswordCoordinator::mode() const {
    auto controller = std::dynamic_pointer_cast<PasswordViewController>(rootViewController());
    return controller ? controller->viewModel()->mode() : std::nullopt;
}

PreferredScale PasswordCoordinator::preferredScale() const {
    const auto current = mode();
    if (current && current->kind() == PasswordMode::Kind::Register)
        return PreferredScale::fixed(SlideUpScale::fullScreen);
    return PreferredScale::flexible();
}

// Mode "register:" gives true, while "register" and "reset:" give false.
bool PasswordCoordinator::canHaveBackNavigation() const {
    const auto current = mode();
    return current && current->kind() == PasswordMode::Kind::Register && current->isConfirmation();
}

} // namespace tessaline

/*
 * Chooses the sheet's height from the mode held by the root controller's model. A root of another
 * type, or none, counts as having no arguments and gets the full screen.
 */
#include "screens/phone_and_code/InputCodeCoordinator.hpp"

namespace tessaline {

PreferredScale InputCodeCoordinator::preferredScale() const {
    auto controller = std::dynamic_pointer_cast<InputCodeViewController>(rootViewController());
    const auto* arguments = controller ? &controller->viewModel()->arguments() : nullptr;
    if (arguments && *arguments && (*arguments)->mode != InputCodeMode::signUp)
        return PreferredScale::flexible();
    return PreferredScale::fixed(SlideUpScale::fullScreen);
}

} // namespace tessaline

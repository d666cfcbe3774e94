#pragma once

#include <tessaline/platform/ui/StackView.hpp>

namespace tessaline {

/// Empties the stack view: every arranged view stops being arranged, the constraints those
/// views hold go in one deactivation, and then the views leave the stack view.
void removeArrangedSubviews(platform::ui::StackView& stackView);

} // namespace tessaline

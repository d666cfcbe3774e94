#include "sdk/payment_view/StackView+RemoveArrangedSubviews.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <memory>
#include <ranges>
#include <vector>

namespace tessaline {

void removeArrangedSubviews(platform::ui::StackView& stackView) {
    // A copy: the arranged list shrinks while it is walked.
    const std::vector<platform::ui::ViewPtr> removed = stackView.arrangedSubviews();
    // Last view first: each leaves the end of the stack's lists, so a long stack empties in
    // linear time.
    for (const auto& view : removed | std::views::reverse)
        stackView.removeArrangedSubview(*view);
    std::vector<platform::ui::ConstraintPtr> held;
    for (const auto& view : removed)
        held.insert(held.end(), view->constraints().begin(), view->constraints().end());
    platform::ui::LayoutConstraint::deactivate(held);
    for (const auto& view : removed | std::views::reverse)
        view->removeFromSuperview();
}

} // namespace tessaline

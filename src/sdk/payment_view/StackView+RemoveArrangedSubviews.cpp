#include "sdk/payment_view/StackView+RemoveArrangedSubviews.hpp"

#include <platform/ui/LayoutConstraint.hpp>

#include <memory>
#include <vector>

namespace tessaline {

void removeArrangedSubviews(platform::ui::StackView& stackView) {
    // A copy: the arranged list shrinks while it is walked.
    const std::vector<platform::ui::ViewPtr> removed = stackView.arrangedSubviews();
    std::vector<platform::ui::ConstraintPtr> held;
    for (const auto& view : removed) {
        stackView.removeArrangedSubview(*view);
        held.insert(held.end(), view->constraints().begin(), view->constraints().end());
    }
    platform::ui::LayoutConstraint::deactivate(held);
    for (const auto& view : removed)
        view->removeFromSuperview();
}

} // namespace tessaline

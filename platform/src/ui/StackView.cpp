#include "platform/ui/StackView.hpp"

#include <algorithm>

namespace platform::ui {

StackView::StackView(std::vector<ViewPtr> arranged) {
    for (auto& view : arranged)
        addArrangedSubview(std::move(view));
}

void StackView::addArrangedSubview(ViewPtr view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(ViewPtr view, std::size_t index) {
    if (!view)
        return;
    std::erase(arranged_, view);
    if (view->superview() != this)
        addSubview(view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + std::ptrdiff_t(index), std::move(view));
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const View& view) {
    std::erase_if(arranged_, [&](const ViewPtr& arranged) { return arranged.get() == &view; });
    setNeedsLayout();
}

void StackView::willRemoveSubview(View& subview) {
    removeArrangedSubview(subview);
}

} // namespace platform::ui

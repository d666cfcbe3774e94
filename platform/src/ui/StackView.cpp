#include "tessaline/platform/ui/StackView.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

namespace {
std::size_t indexOf(const std::vector<ViewPtr>& views, const View& view) {
    auto at = std::find_if(views.begin(), views.end(),
                           [&](const ViewPtr& candidate) { return candidate.get() == &view; });
    return std::size_t(at - views.begin());
}
} // namespace

StackView::StackView(std::vector<ViewPtr> arranged) {
    for (auto& view : arranged)
        addArrangedSubview(std::move(view));
}

void StackView::addArrangedSubview(ViewPtr view) {
    if (!view || view.get() == this || isDescendant(*view))
        return;
    // Only a subview can be arranged already: a new one costs no search of the row.
    if (view->superview() == this)
        removeArrangedSubview(*view);
    else
        addSubview(view);
    arranged_.push_back(std::move(view));
    setNeedsLayout();
}

void StackView::insertArrangedSubview(ViewPtr view, std::size_t index) {
    if (!view || view.get() == this || isDescendant(*view))
        return;
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    // Among the subviews the view goes where the row puts it, so that whatever walks the
    // subviews (drawing order, hit testing, a dump) meets the row in its arranged order.
    if (index < arranged_.size()) {
        insertSubview(view, indexOf(subviews(), *arranged_[index]));
    } else if (view->superview() != this) {
        addSubview(view);
    } else if (index > 0) {
        const auto previous = indexOf(subviews(), *arranged_[index - 1]);
        if (indexOf(subviews(), *view) < previous)
            insertSubview(view, previous + 1);
    }
    arranged_.insert(arranged_.begin() + std::ptrdiff_t(index), std::move(view));
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const View& view) {
    // A view is arranged once at most. Searched from the end, so that emptying the row last
    // view first stays linear.
    const auto at = std::find_if(arranged_.rbegin(), arranged_.rend(),
                                 [&](const ViewPtr& arranged) { return arranged.get() == &view; });
    if (at != arranged_.rend())
        arranged_.erase(std::next(at).base());
    setNeedsLayout();
}

void StackView::willRemoveSubview(View& subview) {
    removeArrangedSubview(subview);
}

} // namespace tessaline::platform::ui

/*
 * Centres a single status view on a white background and keeps it at least 100 from the left and
 * right edges.
 */
#include "ui/components/LoadingView.hpp"

namespace tessaline {

LoadingView::LoadingView(platform::ui::Rect frame)
    : View(frame),
      statusView_(std::make_shared<StatusView>(StatusView::Style::normal, "", "", "")) {
    addSubview(statusView_);
    // The side limits are inequalities, so narrow content stays narrow; in a view 375 wide the
    // status view gets at most 175.
    platform::ui::layout::activate({
        statusView_->centerXAnchor().equalTo(centerXAnchor()),
        statusView_->centerYAnchor().equalTo(centerYAnchor()),
        statusView_->leftAnchor().greaterThanOrEqualTo(leftAnchor(), 100),
        statusView_->rightAnchor().lessThanOrEqualTo(rightAnchor(), -100),
    });
    setBackgroundColor(platform::ui::Color::white());
}

} // namespace tessaline

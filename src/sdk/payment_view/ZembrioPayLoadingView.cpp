/*
 * Wraps a single status view, created with empty texts, in a fixed margin; callers reach it
 * through its accessor to change what it shows.
 */
#include "sdk/payment_view/ZembrioPayLoadingView.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {
constexpr double kInset = 24;
} // namespace

ZembrioPayLoadingView::ZembrioPayLoadingView(platform::ui::Rect frame)
    : View(frame),
      statusView_(std::make_shared<StatusView>(StatusView::Style::normal, "", "", "")) {
    setup();
}

void ZembrioPayLoadingView::setup() {
    addSubview(statusView_);
    // Offsets grow downwards and towards the trailing edge, hence the negative bottom and trailing
    // insets. A 300 by 100 frame leaves 252 by 52.
    platform::ui::layout::activate({
        statusView_->topAnchor().equalTo(topAnchor(), kInset),
        statusView_->leadingAnchor().equalTo(leadingAnchor(), kInset),
        statusView_->bottomAnchor().equalTo(bottomAnchor(), -kInset),
        statusView_->trailingAnchor().equalTo(trailingAnchor(), -kInset),
    });
}

} // namespace tessaline

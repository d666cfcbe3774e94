/*
 * Hosts the widgets view inside the payment view and connects it to the started core. Construction
 * adds and pins the inner view; a later setup call with a delegate hands this view to the core.
 * That second step takes shared ownership of this object, so it must already be held by a
 * shared_ptr, as create arranges.
 */
#include <tessaline/PaymentView.hpp>

#include "sdk/ZembrioPayCore.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {
// Below a height the host requires, which takes precedence.
constexpr double kMaximumHeight = 228;
} // namespace

// Complete only in this file, so make_shared can reach the constructor while outside code cannot
// make its argument.
struct PaymentView::Token {};

std::shared_ptr<PaymentView> PaymentView::create(platform::ui::Rect frame) {
    return std::make_shared<PaymentView>(frame, Token{});
}

PaymentView::PaymentView(platform::ui::Rect frame, const Token&)
    : View(frame), view_(ZembrioPayView::create()) {
    setup();
}

void PaymentView::setup() {
    // A repeated call stops here, so the constraints are never added twice.
    if (view_->superview())
        return;
    addSubview(view_);
    auto constraints = platform::ui::layout::edges(*view_, *this);
    constraints.push_back(view_->heightAnchor()
                              .lessThanOrEqualToConstant(kMaximumHeight)
                              ->withPriority(platform::ui::LayoutPriority::defaultHigh));
    platform::ui::layout::activate(std::move(constraints));
    view_->setup();
}

void PaymentView::prepareForInterfaceBuilder() {
    view_->prepareForInterfaceBuilder();
}

void PaymentView::setup(const std::shared_ptr<PaymentViewDelegate>& delegate) {
    auto core = detail::FacadeAccess::core();
    if (!core)
        ZembrioPayCore::abort();
    // abort does not return, so core is non-null here.
    core->setup(std::static_pointer_cast<PaymentView>(shared_from_this()), delegate);
}

} // namespace tessaline

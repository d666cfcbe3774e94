#include <tessaline/PaymentViewController.hpp>

// Placeholder until the flow's sheet is built.
namespace tessaline {

namespace detail {
class PaymentSheet {};
} // namespace detail

struct PaymentViewController::Token {};

std::shared_ptr<PaymentViewController> PaymentViewController::create(bool shouldShowLoading,
                                                                     bool shouldShowDimmingView) {
    return std::make_shared<PaymentViewController>(shouldShowLoading, shouldShowDimmingView,
                                                   Token{});
}

PaymentViewController::PaymentViewController(bool, bool, const Token&)
    : sheet_(std::make_shared<detail::PaymentSheet>()) {}

PaymentViewController::~PaymentViewController() = default;

bool PaymentViewController::shouldShowLoading() const {
    return true;
}
bool PaymentViewController::shouldShowDimmingView() const {
    return true;
}
void PaymentViewController::loadView() {
    ViewController::loadView();
}
void PaymentViewController::viewDidLoad() {}
void PaymentViewController::viewWillAppear(bool) {}
void PaymentViewController::viewWillLayoutSubviews() {}
void PaymentViewController::viewWillDisappear(bool) {}

} // namespace tessaline

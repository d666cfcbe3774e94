#include <tessaline/PaymentViewController.hpp>

#include "flow/core/Core.hpp"
#include "foundation/logger/Log.hpp"
#include "sdk/PaymentSheet.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"

namespace tessaline {

struct PaymentViewController::Token {};

std::shared_ptr<PaymentViewController> PaymentViewController::create(bool shouldShowLoading,
                                                                     bool shouldShowDimmingView) {
    auto controller =
        std::make_shared<PaymentViewController>(shouldShowLoading, shouldShowDimmingView, Token{});
    controller->sheet_->attach(controller);
    return controller;
}

PaymentViewController::PaymentViewController(bool shouldShowLoading, bool shouldShowDimmingView,
                                             const Token&)
    : sheet_(PaymentSheet::create(shouldShowLoading, shouldShowDimmingView)) {
    setModalPresentationStyle(platform::ui::ModalPresentationStyle::custom);
    setTransitioningDelegate(sheet_->transitioningDelegate());
}

PaymentViewController::~PaymentViewController() {
    sheet_->release(*this);
}

bool PaymentViewController::shouldShowLoading() const {
    return sheet_->shouldShowLoading();
}

bool PaymentViewController::shouldShowDimmingView() const {
    return sheet_->shouldShowDimmingView();
}

void PaymentViewController::loadView() {
    sheet_->loadView(*this);
}

void PaymentViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // A flow whose navigator is not in the slot runs only once the sheet that is up has gone:
    // on top of it, it would take the slot from that sheet's screens and close button.
    const auto& core = sheet_->core();
    if (core && !core->takeSlot() && Core::slotFlowIsUp()) {
        kitLog().error("Payment sheet refused: another payment sheet is up. Present a new "
                       "PaymentViewController once that sheet has been dismissed.");
        refused_ = true;
        dismiss(false);
        return;
    }
    sheet_->viewDidLoad();
}

void PaymentViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!refused_)
        sheet_->viewWillAppear();
}

void PaymentViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    sheet_->viewWillLayoutSubviews(*this);
}

void PaymentViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (!refused_)
        sheet_->viewWillDisappear();
}

} // namespace tessaline

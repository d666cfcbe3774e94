/*
 * Joins a payment view controller to the sheet it owns: construction, view life and destruction
 * are passed on to the sheet, which holds the state. The view callbacks, except loadView, run the
 * base class's part first and the sheet's second.
 */
#include <tessaline/PaymentViewController.hpp>

#include "sdk/PaymentSheet.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"

namespace tessaline {

// The constructor must be reachable for make_shared, so the token restricts it: callers without
// this definition cannot make one and have to use create().
struct PaymentViewController::Token {};

std::shared_ptr<PaymentViewController> PaymentViewController::create(bool shouldShowLoading,
                                                                     bool shouldShowDimmingView) {
    auto controller =
        std::make_shared<PaymentViewController>(shouldShowLoading, shouldShowDimmingView, Token{});
    // Comes after make_shared because no shared_ptr owns the controller during its constructor, so
    // no weak link could be made there.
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
    // The sheet's weak link has already expired here, so the controller hands itself over by
    // reference.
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
    sheet_->viewDidLoad();
}

void PaymentViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    sheet_->viewWillAppear();
}

void PaymentViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    sheet_->viewWillLayoutSubviews(*this);
}

void PaymentViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    sheet_->viewWillDisappear();
}

} // namespace tessaline

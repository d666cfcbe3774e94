#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "screens/pay/OneClickView.hpp"
#include "screens/pay/OneClickViewModel.hpp"

#include <tessaline/PaymentAuthorizationResult.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace tessaline {

/// The one-click screen: shows the countdown's text and a cancel button; when the countdown
/// runs out the payment is posted without password, and the host's answer then finishes or
/// aborts the flow. A cancel goes to the step's "errorNext" 1.5 s later; so does the alert of
/// any failure, once confirmed. The countdown never outlives the screen: it stops when the
/// screen leaves the sheet or is released. Main thread only.
class OneClickViewController : public InfoDisplayerViewController<OneClickViewModel>,
                               public CustomViewController<OneClickView>,
                               public OneClickDelegate,
                               public OneClickViewDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;
    ~OneClickViewController() override;

    void loadView() override;
    /// Shows the countdown and starts it; without arguments shows the error and its alert.
    void viewDidLoad() override;
    /// Stops the countdown: no payment for a screen that has left.
    void viewWillDisappear(bool animated) override;

    // OneClickDelegate.
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }
    void willCancel(std::function<void()> completion) override;
    void willExecutePaymentRequest() override;

    // OneClickViewDelegate.
    void didRequestToCancel() override;

    /// The host's answer: success finishes the flow, a refusal aborts it with the host's
    /// error, each half a second after the view shows it. A follow-up step is not used.
    void handle(const PaymentAuthorizationResult& authorizationResult, std::optional<Step> next);

private:
    std::weak_ptr<OneClickViewController> weakSelf();
    void render(const OneClickViewState& state);
};

} // namespace tessaline

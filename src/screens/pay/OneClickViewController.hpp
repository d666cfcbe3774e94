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
/// any failure, once confirmed. The countdown runs only while the screen is what the buyer
/// sees: a screen pushed over it, or anything presented over the sheet (the leave-flow dialog,
/// the help dialog, an alert, the host's own), pauses it, and it goes on with the time it had
/// left when the screen shows again uncovered; opened under a presentation, it starts paused.
/// A cancel, leaving the flow and the screen's release stop it for good. Main thread only.
class OneClickViewController : public InfoDisplayerViewController<OneClickViewModel>,
                               public CustomViewController<OneClickView>,
                               public OneClickDelegate,
                               public OneClickViewDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;
    ~OneClickViewController() override;

    void loadView() override;
    /// Shows the countdown and starts it, paused while the buyer cannot act on the sheet (it is
    /// covered or on its way out); without arguments shows the error and its alert.
    void viewDidLoad() override;
    /// Pauses the countdown: no payment for a screen that does not show.
    void viewWillDisappear(bool animated) override;
    /// Goes on with a paused countdown while the buyer can act on the sheet.
    void viewDidAppear(bool animated) override;

    /// Something came over the sheet, or went: the countdown pauses, or goes on when the screen
    /// shows.
    void coverDidChange();
    /// The buyer left the flow: the countdown stops for good.
    void buyerDidLeave();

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
    /// Runs the countdown while the screen shows uncovered, holds it otherwise.
    void followCover();
};

} // namespace tessaline

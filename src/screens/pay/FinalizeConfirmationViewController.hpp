#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/pay/FinalizeConfirmationView.hpp"
#include "screens/pay/FinalizeConfirmationViewModel.hpp"

#include <tessaline/PaymentAuthorizationResult.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The payment password confirmation: the buyer types the four-digit payment password, in the
/// layout of the sheet's height chosen once when the view loads, and the payment is posted
/// again with it; the host's answer then finishes or aborts the flow. The forgot-password
/// button asks for a reset code and follows the server's step. Main thread only.
class FinalizeConfirmationViewController
    : public InfoDisplayerViewController<FinalizeConfirmationViewModel>,
      public CustomViewController<FinalizeConfirmationView>,
      public FinalizeConfirmationDelegate,
      public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    /// The reduced layout when the sheet is reduced; the full one otherwise.
    void loadView() override;
    /// The password input takes the focus.
    void viewDidScale() override;
    /// The input gives up the focus and the view goes back to an empty entry.
    void viewWillDisappear(bool animated) override;

    /// Logs the tap and "Payment Requested", then posts the payment with the password; without
    /// a payment to post, fails with InternalError::missingParameter and sends nothing.
    void didInputPassword(const std::string& password) override;
    /// Asks the server for a reset code; its success shows on the button, then the flow goes to
    /// the server's step.
    void didForgetPassword() override;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

    /// The host's answer: success finishes the flow, a refusal aborts it with the host's
    /// error, each half a second after the view shows it. A follow-up step is not used.
    void handle(const PaymentAuthorizationResult& authorizationResult, std::optional<Step> next);

private:
    std::weak_ptr<FinalizeConfirmationViewController> weakSelf();
    void render(const FinalizeConfirmationViewState& state);
};

} // namespace tessaline

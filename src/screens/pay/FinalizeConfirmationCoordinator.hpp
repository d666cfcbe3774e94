#pragma once

#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/pay/FinalizeConfirmationViewController.hpp"
#include "screens/pay/FinalizeConfirmationViewModel.hpp"

#include <optional>

namespace tessaline {

/// The payment password confirmation's coordinator: the screen keeps the sheet's height, is
/// left only through the close button, and shows the host's answer. Make it through create().
class FinalizeConfirmationCoordinator
    : public NavigatableCoordinator<FinalizeConfirmationViewController,
                                    FinalizeConfirmationViewModel>,
      public PaymentAuthorizationHandler {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }

    /// Passes the result to the confirmation screen; the screen finishes on success whatever
    /// follow-up step the finish step named.
    void handle(const PaymentAuthorizationResult& authorizatinResult,
                std::optional<Step> next) override;
};

} // namespace tessaline

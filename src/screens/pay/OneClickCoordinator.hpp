#pragma once

#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/pay/OneClickViewController.hpp"
#include "screens/pay/OneClickViewModel.hpp"

#include <optional>

namespace tessaline {

/// The one-click screen's coordinator: the sheet is reduced, the screen is left only through
/// its cancel button or the close button, and shows the host's answer. Make it through
/// create().
class OneClickCoordinator
    : public NavigatableCoordinator<OneClickViewController, OneClickViewModel>,
      public PaymentAuthorizationHandler {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override {
        return PreferredScale::fixed(SlideUpScale::reduced);
    }

    /// Passes the result to the one-click screen; the screen finishes on success whatever
    /// follow-up step the finish step named.
    void handle(const PaymentAuthorizationResult& authorizatinResult,
                std::optional<Step> next) override;

protected:
    // Anything presented over the sheet pauses the countdown; leaving stops it.
    void coverDidChange() override;
    void buyerDidLeave() override;
};

} // namespace tessaline

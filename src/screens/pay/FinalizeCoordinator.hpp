#pragma once

#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/pay/FinalizeDelegate.hpp"
#include "screens/pay/FinalizeViewController.hpp"
#include "screens/pay/FinalizeViewModel.hpp"

#include <optional>

namespace tessaline {

/// The checkout summary's coordinator: the screen keeps the sheet's height and is left only
/// through the close button. It opens the card list, the installment choice and a new card with
/// the summary's card and option, and hands the host's authorization to the controller. Make it
/// through create(); the builder makes it the controller's finalize delegate.
class FinalizeCoordinator
    : public NavigatableCoordinator<FinalizeViewController, FinalizeViewModel>,
      public FinalizeDelegate,
      public PaymentAuthorizationHandler {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    /// The parent's scale (the sheet's height); without a parent the scale given at creation,
    /// else reduced.
    std::optional<SlideUpScale> scale() const override;

    void didRequestCardList(const FinalizeInfo& info) override;
    void didRequestInstallmentsList(const FinalizeInfo& info) override;
    void didRequestAddNewCard(const FinalizeInfo& info) override;

    void handle(const PaymentAuthorizationResult& authorizatinResult,
                std::optional<Step> next) override;
};

} // namespace tessaline

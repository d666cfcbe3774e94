#pragma once

#include "analytics/events/ScreenInteractionChoices.hpp"
#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "screens/pay/FinalizeDelegate.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "screens/pay/FinalizeViewModel.hpp"
#include "screens/pay/FinalizeViewState.hpp"

#include <tessaline/PaymentAuthorizationResult.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The checkout summary: greets the buyer, shows the order, the installment option and the
/// selected card in the layout of the sheet's height, and pays with one tap. The payment answer
/// moves the flow on; the host's authorization then finishes the flow, routes it to the finish
/// step's follow-up or aborts it. Taps on the card, the installment option and a new card go to
/// the finalize delegate (the coordinator, held weakly) once a summary is loaded. Its own
/// navigation goes through its coordinator's flow with this controller as origin, so that a
/// screen the flow pushes from here is shown inside the full layout. Main thread only.
class FinalizeViewController : public InfoDisplayerViewController<FinalizeViewModel>,
                               public CustomViewController<FinalizeView>,
                               public FinalizeViewDataSource,
                               public FinalizeViewDelegate,
                               public ViewModelDelegate,
                               public Navigatable {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    std::shared_ptr<FinalizeDelegate> finalizeDelegate() const { return finalizeDelegate_.lock(); }
    void setFinalizeDelegate(std::weak_ptr<FinalizeDelegate> delegate) {
        finalizeDelegate_ = std::move(delegate);
    }

    /// The reduced layout when the sheet is reduced; the full one otherwise.
    void loadView() override;
    /// Starts the load.
    void viewDidLoad() override;
    /// Shows the loading state and loads the summary; a failure shows its alert.
    void load();

    // FinalizeViewDataSource: the view model's, when asked.
    std::string firstName() const override;
    std::optional<FinalizeInfo> info() const override;

    // FinalizeViewDelegate.
    void userDidTouchPurchaseButton() override;
    void userDidSelectNotMeButton() override;
    void userDidTouch(const Card& card) override;
    void userWantsToAddNewCard() override;
    void userDidTouchInstallment() override;
    void emptyStateViewButtonTouched(const EmptyStateMode& mode) override;
    void navigate(const Step& next) override;

    /// The payment answer's step: the flow goes there; unless it is the finish step, the button
    /// shows its success meanwhile (the host's answer comes later for the finish step).
    void viewModelNavigateNext(const Step& next) override;
    /// The host's answer to the authorization, and the finish step's follow-up step.
    void handle(const PaymentAuthorizationResult& authorizationResult, std::optional<Step> next);

    // Navigatable, through its coordinator's flow with this controller as origin; nothing once
    // the coordinator has gone.
    void next(const Step& step, bool animated) override;
    void back() override;
    void finish() override;
    void abort(ErrorPtr error) override;
    /// A coordinator's screen is shown inside the summary (the full layout's content area), kept
    /// with the summary's coordinator as its parent while it is shown; anything else is ignored.
    void push(const Presentable& presentable, bool animated) override;
    void present(const Presentable& presentable, bool animated,
                 std::function<void()> completion) override;

private:
    std::weak_ptr<FinalizeViewController> weakSelf();
    void render(const FinalizeViewState& state);
    /// Logs the checkout event of `button` with the summary's installment, card and the stored
    /// device trust.
    void logCheckoutEvent(CheckoutSummaryButton button);
    /// Logs and asks the finalize delegate with the loaded summary; nothing before one loaded.
    void request(CheckoutSummaryButton button,
                 void (FinalizeDelegate::*request)(const FinalizeInfo&));
    /// The sign-out dialog's secondary action.
    void logOut();

    std::weak_ptr<FinalizeDelegate> finalizeDelegate_;
};

} // namespace tessaline

/*
 * Turns taps and model callbacks into view states, analytics events and calls on delegates, which
 * are looked up and checked for null just before use. A load goes from the fetching state to
 * updating or error, and can be started again later. A purchase goes from submitting through the
 * model's submit to the payment answer's step in viewModelNavigateNext, and for the finish step
 * handle then draws the outcome. Callbacks handed to others hold the controller weakly and lock it
 * when they run. States reach the view through render, so the view must be set before anything is
 * drawn.
 */
#include "screens/pay/FinalizeViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/error/ViewController+Error.hpp"
#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "screens/pay/LogoutMessageViewConfiguration.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <memory>
#include <utility>

namespace tessaline {

// The base class hands out a pointer to its own type, so it is locked, cast and made weak again.
// The result is empty when no shared_ptr owns the controller, as in its constructor.
std::weak_ptr<FinalizeViewController> FinalizeViewController::weakSelf() {
    return std::static_pointer_cast<FinalizeViewController>(weak_from_this().lock());
}

void FinalizeViewController::loadView() {
    auto self = weakSelf().lock();
    std::weak_ptr<FinalizeViewDataSource> dataSource = self;
    std::shared_ptr<FinalizeView> view;
    auto provider = scaleProvider();
    // Without a scale provider the full layout is chosen, as it is for any scale other than
    // reduced.
    if (provider && provider->scale() == SlideUpScale::reduced)
        view = FinalizeViewReduced::create(dataSource);
    else
        view = FinalizeViewFull::create(dataSource, self);
    view->setDelegate(std::weak_ptr<FinalizeViewDelegate>(self));
    setView(std::move(view));
}

void FinalizeViewController::viewDidLoad() {
    InfoDisplayerViewController::viewDidLoad();
    load();
}

void FinalizeViewController::render(const FinalizeViewState& state) {
    customView()->render(state);
}

void FinalizeViewController::load() {
    // Drawn before the requests start, so that an answer's state replaces this one and not the
    // reverse.
    render(FinalizeViewState::fetching());
    auto weak = weakSelf();
    // Both requests may fail: the buyer reads one alert per load, the first that has one.
    auto alerted = std::make_shared<bool>(false);
    // The two handlers can both run in one load. If only the first-name request fails, the error
    // state is drawn and then replaced by updating once the checkout has answered. If the checkout
    // fails, the success handler does not run and the error state stays.
    viewModel()->load(
        [weak] {
            if (auto self = weak.lock())
                self->render(FinalizeViewState::updating());
        },
        [weak, alerted](ErrorPtr error) {
            if (auto self = weak.lock()) {
                self->render(FinalizeViewState::error(error));
                // The flag is set only for an error that has an alert message, because the
                // exchange is not reached otherwise. A first failure without a message therefore
                // leaves the alert to a second one that has one.
                if (alertMessage(error) && !std::exchange(*alerted, true))
                    self->showError(std::move(error));
            }
        });
}

std::string FinalizeViewController::firstName() const {
    return viewModel()->firstName();
}

std::optional<FinalizeInfo> FinalizeViewController::info() const {
    return viewModel()->info();
}

// Usable before a summary has loaded: the event then carries no installment and no selected card.
// Device trust comes from storage, where the model's load writes it, and counts as false when
// nothing is stored.
void FinalizeViewController::logCheckoutEvent(CheckoutSummaryButton button) {
    const auto& model = *viewModel();
    const auto& loaded = model.info();
    Analytics::log(CheckoutSummaryScreenButtonClickedAnalyticsEvent(
        model.paymentContext(), button,
        loaded ? loaded->currentInstallment() : std::nullopt,
        loaded && loaded->selectedCard.has_value(),
        model.persistence().get<bool>(Persistence::deviceTrusted).value_or(false)));
}

void FinalizeViewController::request(CheckoutSummaryButton button,
                                     void (FinalizeDelegate::*request)(const FinalizeInfo&)) {
    // A copy, not a reference into the model: the delegate receives it by reference, and a reload
    // started during that call would replace the model's own value.
    const auto loaded = viewModel()->info();
    if (!loaded)
        return;
    // Logged once a summary exists, even if the delegate has gone and the tap leads nowhere.
    logCheckoutEvent(button);
    if (auto delegate = finalizeDelegate())
        ((*delegate).*request)(*loaded);
}

// The touched card is not passed on; the delegate gets the whole loaded summary, which holds the
// selected card.
void FinalizeViewController::userDidTouch(const Card& /*card*/) {
    request(CheckoutSummaryButton::useAnotherCard, &FinalizeDelegate::didRequestCardList);
}

void FinalizeViewController::userDidTouchInstallment() {
    request(CheckoutSummaryButton::installmentPurchase,
            &FinalizeDelegate::didRequestInstallmentsList);
}

void FinalizeViewController::userWantsToAddNewCard() {
    request(CheckoutSummaryButton::addCard, &FinalizeDelegate::didRequestAddNewCard);
}

// Repeats the whole load whatever the mode, with a fresh alert flag, so a repeated failure can
// alert again.
void FinalizeViewController::emptyStateViewButtonTouched(const EmptyStateMode& /*mode*/) {
    load();
}

void FinalizeViewController::navigate(const Step& next) {
    // The call needs `this->` because the new variable hides the method of the same name within
    // its own initializer.
    if (auto delegate = this->delegate())
        delegate->next(next, true);
}

void FinalizeViewController::userDidSelectNotMeButton() {
    // Logged before the dialog is attempted, so the tap counts even when there is nothing to
    // present it.
    logCheckoutEvent(CheckoutSummaryButton::itsNotMe);
    auto messages = messageDelegate();
    if (!messages)
        return;
    auto weak = weakSelf();
    messages->presentMessage(
        std::make_shared<LogoutMessageViewConfiguration>(),
        [weak] {
            if (auto self = weak.lock())
                if (auto messages = self->messageDelegate())
                    messages->dismissMessage();
        },
        [weak] {
            if (auto self = weak.lock())
                self->logOut();
        });
}

void FinalizeViewController::logOut() {
    // The state is drawn first, then the dialog is dismissed, and only then does the flow get the
    // logout step, so the dialog is not left over the next screen.
    render(FinalizeViewState::logingOut());
    if (auto messages = messageDelegate())
        messages->dismissMessage();
    if (auto delegate = this->delegate())
        delegate->next(Step(Module::logout), true);
}

void FinalizeViewController::userDidTouchPurchaseButton() {
    logCheckoutEvent(CheckoutSummaryButton::purchase);
    const auto& model = viewModel();
    Analytics::log(PaymentRequestedAnalyticsEvent(model->paymentContext(), model->paymentInfo()));
    render(FinalizeViewState::submitting());

    auto weak = weakSelf();
    // Shared by the missing-payment check below and by a failed submit, so both log the same event
    // and end in the same state. The button gets no message and falls back to its own text, while
    // the error itself goes to the alert.
    auto failed = [weak](ErrorPtr error) {
        auto self = weak.lock();
        if (!self)
            return;
        Analytics::log(PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(), true,
                                                     std::nullopt));
        self->render(FinalizeViewState::submitError());
        self->showError(std::move(error));
    };
    const auto& paymentInfo = model->paymentInfo();
    // The model has no payment until a summary with both a selected card and an installment has
    // loaded. Such a tap ends here, with the submitting state already replaced by the error one
    // and nothing posted.
    if (!paymentInfo) {
        failed(InternalError::missingParameter());
        return;
    }
    model->submit(
        *paymentInfo, std::nullopt,
        [weak](Step next, std::function<void()> proceed) {
            // Only the logging depends on the controller. `proceed` runs even when the controller
            // has gone, so the submit is not left hanging on the screen's lifetime.
            if (auto self = weak.lock())
                Analytics::log(PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(),
                                                             false, std::move(next)));
            proceed();
        },
        std::move(failed));
}

void FinalizeViewController::viewModelNavigateNext(const Step& next) {
    if (auto delegate = this->delegate())
        delegate->next(next, true);
    // For the finish step nothing is drawn here, so the button keeps the submitting state set by
    // the purchase until handle brings the result.
    if (next.module != Module::finish)
        render(FinalizeViewState::submitSucceeded());
}

void FinalizeViewController::handle(const PaymentAuthorizationResult& authorizationResult,
                                    std::optional<Step> next) {
    const auto& context = viewModel()->paymentContext();
    auto weak = weakSelf();
    if (authorizationResult.kind() == PaymentAuthorizationResult::Kind::success) {
        Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::success));
        // The follow-up waits in the completion, so the flow does not move before the button has
        // shown its success. The step is moved into the lambda because the parameter ends with
        // this call.
        render(FinalizeViewState::submitSucceeded([weak, next = std::move(next)] {
            auto self = weak.lock();
            if (!self)
                return;
            if (next) {
                // With a follow-up step only the routing state is drawn and the delegate is not
                // called here; without one the flow finishes.
                self->render(FinalizeViewState::routing(*next));
            } else if (auto delegate = self->delegate()) {
                delegate->finish();
            }
        }));
        return;
    }
    // Any kind other than success is handled as a refusal.
    Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::error));
    const auto& refusal = authorizationResult.error();
    // The refusal is captured as a copy, since the result it belongs to is only borrowed and may
    // be gone when the completion runs. Without a refusal the button gets no message and the abort
    // gets a null error.
    render(FinalizeViewState::submitError(
        refusal ? refusal->message : std::nullopt, [weak, refusal] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->delegate())
                delegate->abort(refusal ? std::make_shared<PaymentAuthorizationError>(*refusal)
                                        : nullptr);
        }));
}

void FinalizeViewController::next(const Step& step, bool animated) {
    auto coordinator = this->coordinator();
    // Covers two cases with one check: the coordinator has gone, or it has no navigator. Either
    // way the step is dropped.
    if (auto navigator = coordinator ? coordinator->navigator() : nullptr)
        navigator->navigate(step, weakSelf().lock(), animated);
}

void FinalizeViewController::back() {
    if (auto coordinator = this->coordinator())
        coordinator->back();
}

void FinalizeViewController::finish() {
    if (auto coordinator = this->coordinator())
        coordinator->finish();
}

void FinalizeViewController::abort(ErrorPtr error) {
    if (auto coordinator = this->coordinator())
        coordinator->abort(std::move(error));
}

void FinalizeViewController::push(const Presentable& presentable, bool /*animated*/) {
    const auto& shown = presentable.coordinator();
    if (!shown)
        return;
    // The embedded screen reaches its coordinator only weakly: the summary's coordinator keeps
    // it, so that the screen goes on to its next step as it would on the sheet.
    if (auto summary = coordinator())
        summary->retain(shown, summary);
    // Drawn after the coordinator has been retained, because the state carries only the root view
    // controller and not the coordinator behind it.
    render(FinalizeViewState::updating(Presentable(shown->rootViewController())));
}

void FinalizeViewController::present(const Presentable& presentable, bool animated,
                                     std::function<void()> completion) {
    // Unlike push, this hands the presentable on unchanged instead of embedding it. If the
    // coordinator has gone, the completion is not called.
    if (auto summary = coordinator())
        summary->present(presentable, animated, std::move(completion));
}

} // namespace tessaline

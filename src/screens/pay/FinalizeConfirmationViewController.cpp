/*
 * Connects the confirmation view, its model and the host's answer. A typed password puts the view
 * into the submitting state and posts the payment; a failed post returns it to entry, while a
 * successful one leaves it submitting until `handle` brings the host's verdict. That verdict is
 * rendered first, and the flow finishes or aborts from the completion handed to the view. The
 * forgot-password path runs beside this with its own states. Callbacks hold the controller weakly.
 */
#include "screens/pay/FinalizeConfirmationViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/records/ResetRequest.hpp"
#include "screens/pay/FinalizeConfirmationViewConfiguration.hpp"
#include "screens/pay/FinalizeConfirmationViewFull.hpp"
#include "screens/pay/FinalizeConfirmationViewReduced.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <utility>

namespace tessaline {

using State = FinalizeConfirmationViewState;

// Locking the weak pointer gives null when no shared_ptr owns the controller, where
// `shared_from_this` would throw; the result is then an empty weak pointer.
std::weak_ptr<FinalizeConfirmationViewController> FinalizeConfirmationViewController::weakSelf() {
    return std::static_pointer_cast<FinalizeConfirmationViewController>(weak_from_this().lock());
}

void FinalizeConfirmationViewController::loadView() {
    std::weak_ptr<FinalizeConfirmationDelegate> self = weakSelf();
    const FinalizeConfirmationViewConfiguration configuration;
    // Without a scale provider the full layout is used.
    auto provider = scaleProvider();
    if (provider && provider->scale() == SlideUpScale::reduced)
        setView(FinalizeConfirmationViewReduced::create(self, configuration));
    else
        setView(FinalizeConfirmationViewFull::create(self, configuration));
}

void FinalizeConfirmationViewController::viewDidScale() {
    customView()->passwordInput()->becomeFirstResponder();
}

void FinalizeConfirmationViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    auto view = customView();
    view->passwordInput()->textField()->resignFirstResponder();
    view->reset();
}

void FinalizeConfirmationViewController::render(const State& state) {
    customView()->render(state);
}

void FinalizeConfirmationViewController::didInputPassword(const std::string& password) {
    const auto& model = viewModel();
    const auto& context = model->paymentContext();
    const auto& arguments = model->arguments();
    Analytics::log(PasswordScreenButtonClickedAnalyticsEvent(context, PasswordButton::submit));
    if (arguments)
        Analytics::log(PaymentRequestedAnalyticsEvent(context, arguments->paymentInfo));
    // Rendered before the arguments are checked, so a missing payment also passes through
    // `failed`, which brings the view back from submitting.
    render(State::submitting());

    auto weak = weakSelf();
    // Shared by the early exit below and the model's failure, so both log a received payment with
    // the error flag set and show the error in the same way.
    auto failed = [weak](ErrorPtr error) {
        auto self = weak.lock();
        if (!self)
            return;
        Analytics::log(
            PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(), true, std::nullopt));
        self->render(State::submitFailed());
        self->showError(std::move(error));
    };
    if (!arguments) {
        failed(InternalError::missingParameter());
        return;
    }
    // Success renders nothing here, since the host has yet to answer. `next` can be moved into the
    // event because `proceed` takes no step. `proceed` runs even when the controller is gone; only
    // the logging is skipped.
    model->submit(
        arguments->paymentInfo, password,
        [weak](Step next, std::function<void()> proceed) {
            if (auto self = weak.lock())
                Analytics::log(PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(),
                                                             false, std::move(next)));
            proceed();
        },
        std::move(failed));
}

void FinalizeConfirmationViewController::didForgetPassword() {
    Analytics::log(PasswordScreenButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                             PasswordButton::forgot));
    render(State::submittingForgotPassword());
    auto weak = weakSelf();
    viewModel()->submit(
        ResetRequest{},
        ViewModel::SuccessHandler([weak](std::optional<Step>, std::function<void()> proceed) {
            // Unlike after a payment, `proceed` is handed to the view's state instead of being
            // called here, so the button can show its success first. If the controller is gone,
            // the flow does not go on.
            if (auto self = weak.lock())
                self->render(State::submitForgotPasswordSucceeded(std::move(proceed)));
        }),
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The error is copied into the state because the next line moves it away.
            self->render(State::submitForgotPasswordFailed(error));
            self->showError(std::move(error));
        });
}

void FinalizeConfirmationViewController::handle(
    const PaymentAuthorizationResult& authorizationResult, std::optional<Step> /*next*/) {
    const auto& context = viewModel()->paymentContext();
    auto weak = weakSelf();
    if (authorizationResult.kind() == PaymentAuthorizationResult::Kind::success) {
        Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::success));
        // The delegate is looked up when the completion runs, not now, so a flow that has ended
        // meanwhile is left alone.
        render(State::submitSucceeded([weak] {
            if (auto self = weak.lock())
                if (auto delegate = self->delegate())
                    delegate->finish();
        }));
        return;
    }
    Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::error));
    const auto& refusal = authorizationResult.error();
    // A refusal may come without an error: the view then gets no message and the flow is aborted
    // with null. The lambda captures `refusal` by copy, since the result it refers to may be gone
    // by the time the completion runs.
    render(State::submitFailed(refusal ? refusal->message : std::nullopt, [weak, refusal] {
        if (auto self = weak.lock())
            if (auto delegate = self->delegate())
                delegate->abort(refusal ? std::make_shared<PaymentAuthorizationError>(*refusal)
                                        : nullptr);
    }));
}

} // namespace tessaline

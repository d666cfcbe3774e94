/*
 * Connects the view model, which counts down and reports how the request went, with the view,
 * which draws the states. viewDidLoad() sets the handlers before it starts the countdown; after
 * that, changes in appearance or cover pause and resume it, and leaving or destruction stops it.
 * The host's answer comes in separately through handle(), which draws it and, after the view's
 * delay, finishes or aborts the flow through the delegate.
 */
#include "screens/pay/OneClickViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"
#include "flow/navigation/Coordinator.hpp"
#include "foundation/errors/InternalError.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <utility>

namespace tessaline {

using State = OneClickViewState;

// Covers a controller destroyed without buyerDidLeave(), so that no countdown is left running
// behind it.
OneClickViewController::~OneClickViewController() {
    viewModel()->stopCountdown();
}

std::weak_ptr<OneClickViewController> OneClickViewController::weakSelf() {
    return std::static_pointer_cast<OneClickViewController>(weak_from_this().lock());
}

void OneClickViewController::loadView() {
    setView(OneClickView::create(std::weak_ptr<OneClickViewDelegate>(weakSelf())));
}

void OneClickViewController::render(const State& state) {
    customView()->render(state);
}

void OneClickViewController::viewDidLoad() {
    InfoDisplayerViewController::viewDidLoad();
    const auto& model = viewModel();
    const auto& arguments = model->arguments();
    if (arguments)
        render(State::waiting(arguments->viewConfiguration.loadingText));
    Analytics::log(PaymentRequestedAnalyticsEvent(
        model->paymentContext(), arguments ? std::optional(arguments->paymentInfo) : std::nullopt));

    // The view model stores both handlers and this controller holds the view model, so a strong
    // capture would keep the controller alive in a cycle.
    auto weak = weakSelf();
    model->setSuccessHandler([weak](Step next, std::function<void()> proceed) {
        if (auto self = weak.lock())
            Analytics::log(PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(), false,
                                                         std::move(next)));
        // Outside the check on purpose: with the controller gone just the log entry is lost, and
        // the payment still proceeds.
        proceed();
    });
    // Used both as the failure handler and directly below for missing arguments, so the two cases
    // are logged and shown alike.
    auto failed = [weak](ErrorPtr error) {
        auto self = weak.lock();
        if (!self)
            return;
        Analytics::log(
            PaymentReceivedAnalyticsEvent(self->viewModel()->paymentContext(), true, std::nullopt));
        self->render(State::error());
        self->showError(std::move(error));
    };
    model->setFailureHandler(failed);
    if (!arguments) {
        failed(InternalError::missingParameter());
        return;
    }
    // Started first and paused afterwards if need be, so that followCover() has a countdown to
    // resume once the cover goes.
    model->startCountdown();
    // Opened under a dialog or an alert, or on a sheet on its way out, it waits.
    if (auto coordinator = this->coordinator(); coordinator && !coordinator->buyerCanAct())
        model->pauseCountdown();
}

void OneClickViewController::viewWillDisappear(bool animated) {
    // followCover() reads appearance(), so it runs after the base class has handled the event.
    InfoDisplayerViewController::viewWillDisappear(animated);
    followCover();
}

void OneClickViewController::viewDidAppear(bool animated) {
    InfoDisplayerViewController::viewDidAppear(animated);
    followCover();
}

void OneClickViewController::coverDidChange() {
    followCover();
}

void OneClickViewController::buyerDidLeave() {
    viewModel()->stopCountdown();
}

// The countdown runs only while the screen has fully appeared and the buyer can act; without a
// coordinator the appearance alone decides. Under a dialog, for example, the screen may count as
// appeared, yet buyerCanAct() is false and the countdown pauses. When the dialog closes,
// coverDidChange() leads here again and it resumes.
void OneClickViewController::followCover() {
    auto coordinator = this->coordinator();
    if (appearance() == Appearance::appeared && (!coordinator || coordinator->buyerCanAct()))
        viewModel()->resumeCountdown();
    else
        viewModel()->pauseCountdown();
}

// The completion is not called here: it travels inside the state, and the view runs it 1.5 s after
// drawing the cancel text.
void OneClickViewController::willCancel(std::function<void()> completion) {
    const auto& arguments = viewModel()->arguments();
    if (!arguments)
        return;
    render(State::cancelling(arguments->viewConfiguration.cancelText, std::move(completion)));
}

void OneClickViewController::willExecutePaymentRequest() {
    render(State::requesting());
}

void OneClickViewController::didRequestToCancel() {
    const auto& model = viewModel();
    // The log entry follows the cancel and is written even without arguments, then with no payment
    // info.
    model->cancel();
    const auto& arguments = model->arguments();
    Analytics::log(PaymentCanceledAnalyticsEvent(
        model->paymentContext(), arguments ? std::optional(arguments->paymentInfo) : std::nullopt));
}

void OneClickViewController::handle(const PaymentAuthorizationResult& authorizationResult,
                                    std::optional<Step> /*next*/) {
    const auto& context = viewModel()->paymentContext();
    if (authorizationResult.kind() == PaymentAuthorizationResult::Kind::success) {
        Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::success));
        // Held until it has run: the flow's end must reach the host.
        auto self = weakSelf().lock();
        render(State::success([self] {
            if (auto delegate = self->delegate())
                delegate->finish();
        }));
        return;
    }
    // Any kind other than success ends up here and is logged as an error.
    Analytics::log(PaymentCompletedAnalyticsEvent(context, PaymentCompletedStatus::error));
    const auto& refusal = authorizationResult.error();
    // Held weakly, unlike the success case: if the controller goes within the 0.5 s, no abort is
    // sent. The refusal is copied into the closure because the result it belongs to may not live
    // that long. Without a refusal the view gets no message and abort() gets null.
    render(State::error(refusal ? refusal->message : std::nullopt, [weak = weakSelf(), refusal] {
        if (auto self = weak.lock())
            if (auto delegate = self->delegate())
                delegate->abort(refusal ? std::make_shared<PaymentAuthorizationError>(*refusal)
                                        : nullptr);
    }));
}

} // namespace tessaline

/*
 * Connects the SMS code screen's view with its model. The view, picked once at load, reports a
 * typed code or a tap on the resend button. The controller turns these into model calls or a
 * dialog and answers with an InputCodeViewState that the view draws. A successful code carries its
 * completion inside the Updating state, so the view sets the moment at which the flow moves on.
 * Both requests first render a waiting state and later replace it with the outcome.
 */
#include "screens/phone_and_code/InputCodeViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/phone_and_code/InputCodeViewConfiguration.hpp"
#include "screens/phone_and_code/InputCodeViewFull.hpp"
#include "screens/phone_and_code/InputCodeViewReduced.hpp"
#include "screens/phone_and_code/ResendCodeMessageConfiguration.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <utility>

namespace tessaline {

// weak_from_this() gives a base type, so the pointer is locked and cast before it becomes weak
// again. If no shared_ptr owns the controller, as during construction, the result is empty and
// callbacks built on it do nothing.
std::weak_ptr<InputCodeViewController> InputCodeViewController::weakSelf() {
    return std::static_pointer_cast<InputCodeViewController>(weak_from_this().lock());
}

void InputCodeViewController::loadView() {
    // The view gets a weak pointer to its delegate because the controller holds the view: a strong
    // one would form a cycle.
    std::weak_ptr<InputCodeViewDelegate> self = weakSelf().lock();
    const auto configuration = inputCodeViewConfiguration(viewModel()->arguments());
    auto provider = scaleProvider();
    // A missing provider falls through to the full layout as well.
    if (provider && provider->scale() == SlideUpScale::reduced)
        setView(InputCodeViewReduced::create(std::move(self), *configuration));
    else
        setView(InputCodeViewFull::create(std::move(self), *configuration));
}

void InputCodeViewController::viewDidLoad() {
    InfoDisplayerViewController::viewDidLoad();
    if (const auto& arguments = viewModel()->arguments())
        render(InputCodeViewState::initial(arguments->phoneDisplayText()));
}

void InputCodeViewController::viewDidScale() {
    customView()->codeInput()->becomeFirstResponder();
}

void InputCodeViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    customView()->codeInput()->resignFirstResponder();
}

void InputCodeViewController::render(const InputCodeViewState& state) {
    customView()->render(state);
}

void InputCodeViewController::userDidInput(const std::string& code) {
    // Pushing must be rendered before the request is made. The model reports a missing parameter
    // from within submit(), so rendering afterwards would draw the loading state over the error
    // and leave it there.
    render(InputCodeViewState::pushing());
    auto weak = weakSelf();
    viewModel()->submit(
        code,
        [weak](std::optional<Step> next, std::function<void()> proceed) {
            auto self = weak.lock();
            if (!self)
                return;
            // The step is needed just for the log entry and is moved into it; moving on needs
            // `proceed` alone.
            Analytics::log(CodeValidationScreenButtonClickedAnalyticsEvent(
                self->viewModel()->paymentContext(), CodeValidationButton::validate, true,
                std::move(next)));
            self->render(InputCodeViewState::updating(std::move(proceed)));
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            Analytics::log(CodeValidationScreenButtonClickedAnalyticsEvent(
                self->viewModel()->paymentContext(), CodeValidationButton::validate, false,
                std::nullopt));
            // The state takes its copy of the error first, since the next call moves the pointer
            // away.
            self->render(InputCodeViewState::error(error));
            self->showError(std::move(error));
        });
}

void InputCodeViewController::userDidRequestCode() {
    // Neither an outcome nor a step exists yet, hence the two empty values. The tap is logged even
    // if there is no message delegate to show the dialog.
    Analytics::log(CodeValidationScreenButtonClickedAnalyticsEvent(
        viewModel()->paymentContext(), CodeValidationButton::didntGetCode, std::nullopt,
        std::nullopt));
    auto messages = messageDelegate();
    if (!messages)
        return;
    auto weak = weakSelf();
    messages->presentMessage(
        std::make_shared<ResendCodeMessageConfiguration>(viewModel()->arguments()),
        [weak] {
            if (auto self = weak.lock())
                self->resendCode();
        },
        [weak] {
            if (auto self = weak.lock())
                self->editNumber();
        });
}

void InputCodeViewController::resendCode() {
    Analytics::log(ResendCodePopUpButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                              ResendCodePopupButton::resendCode));
    // Without a message delegate there is no dialog to close, but the request still goes out.
    if (auto messages = messageDelegate())
        messages->dismissMessage();
    // Rendered before the call for the same reason as in userDidInput(): the model can fail at
    // once, for example when the phone has no digits.
    render(InputCodeViewState::resendingCode());
    auto weak = weakSelf();
    viewModel()->resendCode(
        [weak] {
            if (auto self = weak.lock())
                self->render(InputCodeViewState::resentCode());
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The same Error state serves a failed code and a failed resend, so the view has to
            // end either kind of loading when it draws it.
            self->render(InputCodeViewState::error(error));
            self->showError(std::move(error));
        });
}

void InputCodeViewController::editNumber() {
    Analytics::log(ResendCodePopUpButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                              ResendCodePopupButton::editNumber));
    if (auto messages = messageDelegate())
        messages->dismissMessage();
    if (auto coordinator = delegate())
        coordinator->back();
}

} // namespace tessaline

/*
 * Picks the layout and wording of the phone screen, then carries a confirmed number from the view
 * to the view model and the outcome back. The view calls userDidInput, which renders pushing,
 * formats the number and submits it. Success renders updating with the proceed callback, so moving
 * on waits for the view's feedback; failure renders error and then shows the alert. The answer's
 * callbacks hold the controller weakly and do nothing once it is gone.
 */
#include "screens/phone_and_code/InputPhoneViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/phone_and_code/InputPhoneError.hpp"
#include "screens/phone_and_code/InputPhoneViewFull.hpp"
#include "screens/phone_and_code/InputPhoneViewReduced.hpp"
#include "screens/phone_and_code/SendPhoneRequest.hpp"
#include "screens/phone_and_code/SignInViewConfiguration.hpp"
#include "screens/phone_and_code/SignUpViewConfiguration.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"
#include "ui/formatter/PhoneFormatter.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <utility>

namespace tessaline {

std::weak_ptr<InputPhoneViewController> InputPhoneViewController::weakSelf() {
    // Once the controller has no owner left, lock gives null and the result is an empty weak
    // pointer.
    return std::static_pointer_cast<InputPhoneViewController>(weak_from_this().lock());
}

void InputPhoneViewController::loadView() {
    auto provider = scaleProvider();
    const bool reduced = provider && provider->scale() == SlideUpScale::reduced;
    const auto& arguments = viewModel()->arguments();
    const bool signIn = !arguments || arguments->mode == InputPhoneMode::signIn;
    std::unique_ptr<ViewConfiguration> configuration;
    if (signIn)
        configuration = std::make_unique<SignInViewConfiguration>();
    else
        configuration = std::make_unique<SignUpViewConfiguration>();

    std::weak_ptr<InputPhoneViewDelegate> self = weakSelf().lock();
    std::shared_ptr<InputPhoneView> view;
    if (reduced) {
        // Kept under its concrete type first, because it serves both as the platform view for
        // setView and as the InputPhoneView used below.
        auto made = InputPhoneViewReduced::create(*configuration, self);
        setView(made);
        view = std::move(made);
    } else {
        auto made = InputPhoneViewFull::create(*configuration, self);
        setView(made);
        view = std::move(made);
    }
    // Has to follow setView: a complete number confirms itself during this call, and userDidInput
    // then renders through customView().
    view->setup(viewModel()->paymentContext().paymentRequest->contact());
}

void InputPhoneViewController::viewDidScale() {
    customView()->phoneInput()->becomeFirstResponder();
}

void InputPhoneViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    customView()->phoneInput()->resignFirstResponder();
}

void InputPhoneViewController::logEvent(const std::string& ddi, const std::string& phone,
                                        bool success, std::optional<Step> next) const {
    // A phone that yields no digits is logged as an empty text, so that failure still gets its
    // event.
    Analytics::log(PhoneNumberScreenButtonClickedAnalyticsEvent(
        viewModel()->paymentContext(), ddi,
        NumberSequenceFormatter::formatForTransportation(phone).value_or(""), success,
        std::move(next)));
}

void InputPhoneViewController::failed(const std::string& ddi, const std::string& phone,
                                      ErrorPtr error) {
    logEvent(ddi, phone, false, std::nullopt);
    // Ends the view's sending state, so the buyer can confirm again. The error is copied here
    // because the alert below takes it over.
    customView()->render(InputPhoneViewState::error(error));
    showError(std::move(error));
}

void InputPhoneViewController::userDidInput(const std::string& ddi, const std::string& phone) {
    // Comes before the formatting and the request, so the view refuses further confirmations from
    // here on; the early failure below lifts that again through failed.
    customView()->render(InputPhoneViewState::pushing());
    auto transport = PhoneFormatter::formatForTransportation(ddi + phone);
    if (!transport) {
        failed(ddi, phone, InputPhoneError::couldntFormatPhone());
        return;
    }
    auto weak = weakSelf();
    viewModel()->submit(
        SendPhoneRequest(std::move(*transport)),
        ViewModel::SuccessHandler(
            [weak, ddi, phone](std::optional<Step> next, std::function<void()> proceed) {
                auto self = weak.lock();
                if (!self)
                    return;
                // The step is moved into the log event only; going on to the next screen is left
                // to proceed, which the view runs after its success feedback.
                self->logEvent(ddi, phone, true, std::move(next));
                self->customView()->render(InputPhoneViewState::updating(std::move(proceed)));
            }),
        [weak, ddi, phone](ErrorPtr error) {
            if (auto self = weak.lock())
                self->failed(ddi, phone, std::move(error));
        });
}

} // namespace tessaline

/*
 * Runs the password screen between its layout and its view model. A complete entry arrives through
 * userDidFinishRegistering() and goes to submit(); the outcome comes back as a log event and a
 * render state. On success the continuation is handed to the view, which decides when the flow
 * moves on.
 */
#include "screens/password/PasswordViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/errors/InternalError.hpp"

#include <utility>

namespace tessaline {

// Gives an empty pointer when no shared_ptr owns the controller.
std::weak_ptr<PasswordViewController> PasswordViewController::weakSelf() {
    return std::static_pointer_cast<PasswordViewController>(weak_from_this().lock());
}

void PasswordViewController::loadView() {
    auto self = weakSelf().lock();
    auto provider = scaleProvider();
    setView(PasswordViewCreator::view(
        provider ? provider->scale() : std::nullopt, viewModel()->viewConfiguration(),
        std::weak_ptr<PasswordDelegate>(self), std::weak_ptr<PasswordViewDatasource>(self)));
}

void PasswordViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    customView()->passwordInput()->textField()->resignFirstResponder();
}

void PasswordViewController::viewDidScale() {
    // The input's own focus puts its stored hint back first.
    customView()->passwordInput()->becomeFirstResponder();
}

bool PasswordViewController::isConfirmation() const {
    const auto mode = viewModel()->mode();
    return mode && mode->isConfirmation();
}

void PasswordViewController::userDidFinishRegistering() {
    auto view = customView();
    // Drawn before submit(), because a first entry and a mismatch are answered before submit()
    // returns. Drawn afterwards, loading would start on top of the finished outcome.
    view->render(PasswordViewState::pushing());
    auto weak = weakSelf();
    viewModel()->submit(
        view->passwordInput()->text(),
        [weak](std::optional<Step> next, std::function<void()> continuation) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(true, next);
            self->customView()->render(PasswordViewState::updating(std::move(continuation)));
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(false, std::nullopt);
            self->customView()->render(PasswordViewState::error(error));
            // This pointer looks into the error, so the kind has to be read before the error is
            // moved into showError().
            const auto* internal = dynamic_cast<const InternalError*>(error.get());
            if (internal && internal->kind() == InternalError::Kind::passwordsDontMatch)
                return;
            self->showError(std::move(error));
        });
}

void PasswordViewController::logEvent(bool success, std::optional<Step> next) {
    const auto mode = viewModel()->mode();
    if (!mode)
        return;
    Analytics::log(NewPasswordScreenButtonClickedAnalyticsEvent(
        viewModel()->paymentContext(),
        mode->kind() == PasswordMode::Kind::Register ? NewPasswordMode::New
                                                     : NewPasswordMode::reset,
        success, std::move(next)));
}

} // namespace tessaline

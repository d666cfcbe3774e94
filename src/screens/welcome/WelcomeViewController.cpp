/*
 * Turns the buyer's two choices into view states, a request and navigation. Continuing renders
 * pushing, submits the welcome request and on success renders updating, whose completion lets the
 * flow go on; a failure renders error and raises the alert. continuing_ spans that whole path and
 * blocks both choices meanwhile. The request's callbacks hold the controller weakly.
 */
#include "screens/welcome/WelcomeViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/errors/InternalError.hpp"
#include "screens/welcome/WelcomeRequest.hpp"
#include "screens/welcome/WelcomeViewConfiguration.hpp"
#include "screens/welcome/WelcomeViewReduced.hpp"

#include <functional>
#include <utility>

namespace tessaline {

std::weak_ptr<WelcomeViewController> WelcomeViewController::weakSelf() {
    return std::static_pointer_cast<WelcomeViewController>(weak_from_this().lock());
}

void WelcomeViewController::loadView() {
    // The view gets the controller weakly, since the controller owns the view. weakSelf needs a
    // shared owner, so a shared_ptr must already hold the controller when its view loads.
    std::weak_ptr<WelcomeViewDelegate> self = weakSelf().lock();
    setView(WelcomeViewReduced::create(WelcomeViewConfiguration(), std::move(self)));
}

void WelcomeViewController::viewDidLoad() {
    InfoDisplayerViewController::viewDidLoad();
    const auto& arguments = viewModel()->arguments();
    if (!arguments) {
        showError(InternalError::missingParameter());
        return;
    }
    customView()->render(WelcomePhoneViewState::initial(arguments->phone, arguments->name));
}

void WelcomeViewController::logEvent(WelcomeBackButton button, bool success,
                                     std::optional<Step> next) const {
    Analytics::log(WelcomeBackButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                          std::move(next), success, button));
}

void WelcomeViewController::userWantsToContinue() {
    if (continuing_)
        return;
    continuing_ = true;
    customView()->render(WelcomePhoneViewState::pushing());
    auto weak = weakSelf();
    viewModel()->submit(
        WelcomeRequest{},
        ViewModel::SuccessHandler([weak](std::optional<Step> next, std::function<void()> proceed) {
            auto self = weak.lock();
            if (!self)
                return;
            // proceed is handed to the view, which calls it after the success has shown. The flag
            // drops just before, and proceed runs even if the controller has gone by then.
            self->customView()->render(
                WelcomePhoneViewState::updating([weak, proceed = std::move(proceed)] {
                    if (auto self = weak.lock())
                        self->continuing_ = false;
                    proceed();
                }));
            self->logEvent(WelcomeBackButton::continueAs, true, std::move(next));
        }),
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->continuing_ = false;
            // The view gets a copy of the error, because the next call moves it away.
            self->customView()->render(WelcomePhoneViewState::error(error));
            self->showError(std::move(error));
            self->logEvent(WelcomeBackButton::continueAs, false, std::nullopt);
        });
}

void WelcomeViewController::userWantsToLogWithAnotherAccount() {
    // The continue request's answer decides where the flow goes.
    if (continuing_)
        return;
    const auto& arguments = viewModel()->arguments();
    if (!arguments) {
        // Without arguments there is no step to go to, so the choice is logged as failed and with
        // no next step.
        auto error = InternalError::missingParameter();
        customView()->render(WelcomePhoneViewState::error(error));
        showError(std::move(error));
        logEvent(WelcomeBackButton::otherAccount, false, std::nullopt);
        return;
    }
    logEvent(WelcomeBackButton::otherAccount, true, arguments->otherLink);
    if (auto delegate = viewModel()->delegate())
        delegate->viewModelNavigateNext(arguments->otherLink);
}

} // namespace tessaline

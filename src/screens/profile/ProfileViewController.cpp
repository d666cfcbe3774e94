/*
 * Connects the profile form to its view model. Loading builds the view and prefills it, and
 * finishing the form puts the button in its loading state and submits the composed values. Each
 * outcome returns through a callback that logs it and settles the button before moving on or
 * showing the error.
 */
#include "screens/profile/ProfileViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/profile/ProfileViewConfiguration.hpp"

#include <utility>

namespace tessaline {

// Gives an empty pointer when no shared owner is left, where shared_from_this would throw.
std::weak_ptr<ProfileViewController> ProfileViewController::weakSelf() {
    return std::static_pointer_cast<ProfileViewController>(weak_from_this().lock());
}

void ProfileViewController::loadView() {
    // The view receives only a weak pointer, so controller and view do not keep each other alive.
    std::weak_ptr<ProfileDelegate> self = weakSelf().lock();
    auto view = ProfileView::create(std::move(self), ProfileViewConfiguration());
    setView(view);
    const auto& purchase = viewModel()->paymentContext().paymentRequest;
    view->setup(purchase ? purchase->contact() : std::nullopt);
}

void ProfileViewController::viewDidAppear(bool animated) {
    InfoDisplayerViewController::viewDidAppear(animated);
    customView()->nameInput()->becomeFirstResponder();
}

void ProfileViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    customView()->hideKeyboard();
}

// Loading starts before the submission, so the form's checks on the button already hold off a
// second finish.
void ProfileViewController::userDidFinishRegistering() {
    auto view = customView();
    view->button()->startLoading();
    // A pending request does not keep the controller alive. If it is gone when the answer comes,
    // nothing is logged and the continuation is not run.
    auto weak = weakSelf();
    viewModel()->submit(
        ViewModel::createParam(view->components()),
        [weak](std::optional<Step> next, std::function<void()> continuation) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(true, std::move(next));
            self->customView()->button()->stopLoadingWithSuccess(
                std::nullopt, std::move(continuation), /*reset=*/true);
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(false, std::nullopt);
            // The button leaves its loading state before the error appears, so the kept form can
            // be submitted again.
            self->customView()->button()->stopLoading();
            self->showError(std::move(error));
        });
}

void ProfileViewController::logEvent(bool success, std::optional<Step> next) const {
    Analytics::log(ProfileScreenButtonClickedAnalyticsEvent(viewModel()->paymentContext(), success,
                                                            std::move(next)));
}

} // namespace tessaline

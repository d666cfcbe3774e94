/*
 * Sits between the onboarding view and whoever picks the next screen. The view reports a choice to
 * this controller, which forwards it to its own delegate, locked only for the length of the call.
 */
#include "screens/onboarding/OnboardingViewController.hpp"

#include "flow/navigation/ViewController+NavBar.hpp"
#include "screens/onboarding/OnboardingViewConfiguration.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <utility>

namespace tessaline {

void OnboardingViewController::loadView() {
    std::weak_ptr<OnboardingDelegate> self;
    // The view receives the controller as its delegate interface, through a weak pointer so that
    // the two don't keep each other alive. Without an owning shared_ptr the delegate stays empty.
    if (auto strong = std::static_pointer_cast<OnboardingViewController>(weak_from_this().lock()))
        self = std::shared_ptr<OnboardingDelegate>(std::move(strong));
    setView(OnboardingView::create(std::move(self), OnboardingViewConfiguration()));
}

void OnboardingViewController::configNavBar() {
    tessaline::configNavBar(*this, NavBarStyle::translucent, platform::ui::Color::white());
}

void OnboardingViewController::didRequestToSignIn() {
    if (auto delegate = onboardingDelegate_.lock())
        delegate->didRequestToSignIn();
}

void OnboardingViewController::didRequestToSignUp() {
    if (auto delegate = onboardingDelegate_.lock())
        delegate->didRequestToSignUp();
}

} // namespace tessaline

#include "screens/onboarding/OnboardingCoordinator.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/navigation/StepNavigator.hpp"

#include <string>

namespace tessaline {

namespace {

// Logs the choice, then opens the phone-number step in its mode, pushed over this screen.
void choose(OnboardingCoordinator& coordinator, OnboardingButton button, const std::string& mode) {
    Analytics::log(
        OnboardingScreenButtonClickedAnalyticsEvent(button, coordinator.paymentContext()));
    const Step phone(Module::validation, "phone", {{"mode", mode}});
    if (auto navigator = coordinator.navigator())
        navigator->navigateToDisplayable(phone, coordinator.shared_from_this(), true);
}

} // namespace

void OnboardingCoordinator::didRequestToSignIn() {
    choose(*this, OnboardingButton::signin, "signIn");
}

void OnboardingCoordinator::didRequestToSignUp() {
    choose(*this, OnboardingButton::signup, "signUp");
}

} // namespace tessaline

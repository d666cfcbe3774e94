#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/onboarding/OnboardingDelegate.hpp"
#include "screens/onboarding/OnboardingViewController.hpp"
#include "screens/onboarding/OnboardingViewModel.hpp"

namespace tessaline {

/// The onboarding screen's coordinator: the screen takes the full-screen height and is left
/// only through the close button. Either choice logs "Onboarding Screen - Button Clicked" and
/// then pushes the phone-number step in that choice's mode through the screen's flow; outside a
/// flow the event is still logged and the screen stays. Make it through create(); the builder
/// makes it the controller's onboarding delegate.
class OnboardingCoordinator
    : public NavigatableCoordinator<OnboardingViewController, OnboardingViewModel>,
      public OnboardingDelegate {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override {
        return PreferredScale::fixed(SlideUpScale::fullScreen);
    }
    bool canHaveBackNavigation() const override { return false; }

    void didRequestToSignIn() override;
    void didRequestToSignUp() override;
};

} // namespace tessaline

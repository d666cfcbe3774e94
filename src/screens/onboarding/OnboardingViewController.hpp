#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "screens/onboarding/OnboardingDelegate.hpp"
#include "screens/onboarding/OnboardingView.hpp"
#include "screens/onboarding/OnboardingViewModel.hpp"

#include <memory>

namespace tessaline {

/// The onboarding screen: the choice between signing up and signing in over a full-screen
/// picture, under a transparent bar with white items and the help button. The buyer's choice
/// goes to the onboarding delegate (the coordinator, held weakly); without one it goes nowhere.
/// Main thread only.
class OnboardingViewController : public InfoDisplayerViewController<OnboardingViewModel>,
                                 public CustomViewController<OnboardingView>,
                                 public OnboardingDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    std::shared_ptr<OnboardingDelegate> onboardingDelegate() const {
        return onboardingDelegate_.lock();
    }
    void setOnboardingDelegate(std::weak_ptr<OnboardingDelegate> delegate) {
        onboardingDelegate_ = std::move(delegate);
    }

    /// The onboarding view, reporting to this controller.
    void loadView() override;
    /// The transparent bar with white items, so the picture shows through.
    void configNavBar() override;

    void didRequestToSignIn() override;
    void didRequestToSignUp() override;

private:
    std::weak_ptr<OnboardingDelegate> onboardingDelegate_;
};

} // namespace tessaline

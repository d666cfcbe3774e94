#pragma once

namespace tessaline {

/// Told which of the onboarding screen's two choices the buyer made: the view tells its
/// controller, the controller its coordinator. Held weakly.
class OnboardingDelegate {
public:
    virtual ~OnboardingDelegate() = default;

    virtual void didRequestToSignIn() = 0;
    virtual void didRequestToSignUp() = 0;
};

} // namespace tessaline

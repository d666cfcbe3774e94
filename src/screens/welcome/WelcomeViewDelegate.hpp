#pragma once

namespace tessaline {

/// Told what the buyer chose on the welcome back screen. Held weakly.
class WelcomeViewDelegate {
public:
    virtual ~WelcomeViewDelegate() = default;

    /// The card with the buyer's name was tapped.
    virtual void userWantsToContinue() = 0;
    /// The other-account button was tapped.
    virtual void userWantsToLogWithAnotherAccount() = 0;
};

} // namespace tessaline

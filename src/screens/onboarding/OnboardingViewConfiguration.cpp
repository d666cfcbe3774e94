/*
 * Reads the onboarding wording from the generated localization at each call, so nothing is cached
 * here; the body is wrapped as attributed text and the button titles stay plain strings.
 */
#include "screens/onboarding/OnboardingViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

platform::ui::AttributedString OnboardingViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::welcomeBody());
}

std::string OnboardingViewConfiguration::primaryButtonTitle() const {
    return Localization::welcomePrimaryButtonTitle();
}

std::string OnboardingViewConfiguration::secondaryButtonTitle() const {
    return Localization::welcomeSecondaryButtonTitle();
}

} // namespace tessaline

/*
 * Supplies the welcome back texts from the localization table, looked up at each call. The loading
 * and success texts come from the signin entries, so a change there shows here too;
 * WelcomeViewReduced puts them in its status line.
 */
#include "screens/welcome/WelcomeViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string WelcomeViewConfiguration::title() const {
    return Localization::welcomeBackTitle();
}

platform::ui::AttributedString WelcomeViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::welcomeBackBody());
}

std::string WelcomeViewConfiguration::primaryButtonLoading() const {
    return Localization::signinPrimaryButtonLoading();
}

std::string WelcomeViewConfiguration::primaryButtonSuccess() const {
    return Localization::signinPrimaryButtonSuccess();
}

std::string WelcomeViewConfiguration::secondaryButtonTitle() const {
    return Localization::anotherAccountSecondaryButtonTitle();
}

} // namespace tessaline

/*
 * Gives the phone screen its sign-in wording, with each text looked up in the localized strings
 * when it is asked for and nothing stored here.
 */
#include "screens/phone_and_code/SignInViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string SignInViewConfiguration::title() const {
    return Localization::signinTitle();
}

// The string is wrapped without attributes, so its look is left to whatever displays it.
platform::ui::AttributedString SignInViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::signinBody());
}

std::string SignInViewConfiguration::primaryButtonTitle() const {
    return Localization::signinPrimaryButtonTitle();
}

std::string SignInViewConfiguration::primaryButtonLoading() const {
    return Localization::signinPrimaryButtonLoading();
}

std::string SignInViewConfiguration::primaryButtonSuccess() const {
    return Localization::signinPrimaryButtonSuccess();
}

} // namespace tessaline

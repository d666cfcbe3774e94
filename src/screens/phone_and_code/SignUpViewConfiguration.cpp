/*
 * Gives the phone screen its sign-up wording, with each text looked up in the localized strings
 * when it is asked for and nothing stored here.
 */
#include "screens/phone_and_code/SignUpViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string SignUpViewConfiguration::title() const {
    return Localization::signupTitle();
}

// No attributes are set on the string, so its look is left to whatever displays it.
platform::ui::AttributedString SignUpViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::signupBody());
}

std::string SignUpViewConfiguration::primaryButtonTitle() const {
    return Localization::signupPrimaryButtonTitle();
}

std::string SignUpViewConfiguration::primaryButtonLoading() const {
    return Localization::signupPrimaryButtonLoading();
}

std::string SignUpViewConfiguration::primaryButtonSuccess() const {
    return Localization::signupPrimaryButonSuccess();
}

} // namespace tessaline

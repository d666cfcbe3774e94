/*
 * Maps each password screen to its localized texts. Sign-up and reset have one class each for the
 * first entry, and a confirmation class derives from each and replaces only the hint. A change to
 * a first-entry title, body or button text therefore reaches its confirmation too.
 */
#include "screens/password/PasswordViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string RegisterPasswordViewConfiguration::title() const {
    return Localization::profilePasswordTitle();
}
platform::ui::AttributedString RegisterPasswordViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::profilePasswordBody());
}
std::string RegisterPasswordViewConfiguration::primaryButtonTitle() const {
    return Localization::passwordPrimaryButtonTitle();
}
std::string RegisterPasswordViewConfiguration::primaryButtonLoading() const {
    return Localization::passwordPrimaryButtonLoading();
}
std::string RegisterPasswordViewConfiguration::primaryButtonSuccess() const {
    return Localization::passwordPrimaryButtonSuccess();
}
std::string RegisterPasswordViewConfiguration::hint() const {
    return Localization::passwordHint();
}

// The other texts are inherited, so the user sees the same screen again with a different line
// under the digits.
std::string RegisterPasswordConfirmationViewConfiguration::hint() const {
    return Localization::passwordConfirmationHint();
}

// Only the title and body differ from sign-up. The button texts and the hint read the same
// localization entries, so rewording one of those entries changes both flows.
std::string ResetPasswordViewConfiguration::title() const {
    return Localization::retrievePasswordTitle();
}
platform::ui::AttributedString ResetPasswordViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::retrievePasswordInputPasswordBody());
}
std::string ResetPasswordViewConfiguration::primaryButtonTitle() const {
    return Localization::passwordPrimaryButtonTitle();
}
std::string ResetPasswordViewConfiguration::primaryButtonLoading() const {
    return Localization::passwordPrimaryButtonLoading();
}
std::string ResetPasswordViewConfiguration::primaryButtonSuccess() const {
    return Localization::passwordPrimaryButtonSuccess();
}
std::string ResetPasswordViewConfiguration::hint() const {
    return Localization::passwordHint();
}

std::string ResetPasswordConfirmationViewConfiguration::hint() const {
    return Localization::passwordConfirmationHint();
}

} // namespace tessaline

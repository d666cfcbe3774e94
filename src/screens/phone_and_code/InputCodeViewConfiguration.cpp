/*
 * Supplies the texts of the SMS code screen in three variants and picks one from the step's
 * arguments. The variants hold no state: each getter asks Localization when called, so nothing is
 * cached here. Some texts are shared between variants, so changing one localized entry can alter
 * more than one mode's screen. The factory at the end maps the mode to a variant and hands it out
 * as a read-only ViewConfiguration.
 */
#include "screens/phone_and_code/InputCodeViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

using platform::ui::AttributedString;

// These texts serve signing up, and also a screen that has no arguments.
std::string InputCodeValidationViewConfiguration::title() const {
    return Localization::codeValidationTitle();
}
AttributedString InputCodeValidationViewConfiguration::body() const {
    return AttributedString(Localization::codeValidationBody());
}
std::string InputCodeValidationViewConfiguration::primaryButtonTitle() const {
    return Localization::codeValidationPrimaryButtonTitle();
}
std::string InputCodeValidationViewConfiguration::primaryButtonLoading() const {
    return Localization::codeValidationPrimaryButtonLoading();
}
std::string InputCodeValidationViewConfiguration::primaryButtonSuccess() const {
    return Localization::codeValidationPrimaryButtonSuccess();
}
std::string InputCodeValidationViewConfiguration::secondaryButtonTitle() const {
    return Localization::codeValidationSecondaryButtonTitle();
}
std::string InputCodeValidationViewConfiguration::secondaryButtonLoading() const {
    return Localization::codeValidationSecondaryButtonLoading();
}
std::string InputCodeValidationViewConfiguration::secondaryButtonSuccess() const {
    return Localization::codeValidationSecondaryButtonSuccess();
}

// Title and body are the same entries the validation variant uses; the button titles below are
// this variant's own.
std::string InputCodeVerificationViewConfiguration::title() const {
    return Localization::codeValidationTitle();
}
AttributedString InputCodeVerificationViewConfiguration::body() const {
    return AttributedString(Localization::codeValidationBody());
}
std::string InputCodeVerificationViewConfiguration::primaryButtonTitle() const {
    return Localization::codeVerificationPrimaryButtonTitle();
}
std::string InputCodeVerificationViewConfiguration::primaryButtonLoading() const {
    return Localization::codeVerificationPrimaryButtonLoading();
}
std::string InputCodeVerificationViewConfiguration::primaryButtonSuccess() const {
    return Localization::codeVerificationPrimaryButtonSuccess();
}
std::string InputCodeVerificationViewConfiguration::secondaryButtonTitle() const {
    return Localization::codeVerificationSecondaryButtonTitle();
}
std::string InputCodeVerificationViewConfiguration::secondaryButtonLoading() const {
    return Localization::codeVerificationPrimaryButtonLoading();
}

// Only the title and body are particular to resetting a password.
std::string ResetInputCodeViewConfiguration::title() const {
    return Localization::retrievePasswordTitle();
}
AttributedString ResetInputCodeViewConfiguration::body() const {
    return AttributedString(Localization::retrievePasswordInputCodeBody());
}
// From here on the button texts are the validation variant's entries, so an edit to those shows up
// when resetting too.
std::string ResetInputCodeViewConfiguration::primaryButtonTitle() const {
    return Localization::codeValidationPrimaryButtonTitle();
}
std::string ResetInputCodeViewConfiguration::primaryButtonLoading() const {
    return Localization::codeValidationPrimaryButtonLoading();
}
std::string ResetInputCodeViewConfiguration::primaryButtonSuccess() const {
    return Localization::codeValidationPrimaryButtonSuccess();
}
std::string ResetInputCodeViewConfiguration::secondaryButtonTitle() const {
    return Localization::codeValidationSecondaryButtonTitle();
}
std::string ResetInputCodeViewConfiguration::secondaryButtonLoading() const {
    return Localization::codeValidationSecondaryButtonLoading();
}
std::string ResetInputCodeViewConfiguration::secondaryButtonSuccess() const {
    return Localization::codeValidationSecondaryButtonSuccess();
}

// The result is never null, so a caller can use it without a check. For example, welcome gives the
// verification texts, reset the retrieve-password ones, and absent arguments the validation ones.
std::shared_ptr<const ViewConfiguration>
inputCodeViewConfiguration(const std::optional<InputCodeArguments>& arguments) {
    if (!arguments)
        return std::make_shared<InputCodeValidationViewConfiguration>();
    // There is no default case, so a mode added without a case of its own would leave the switch
    // and get the validation texts.
    switch (arguments->mode) {
    case InputCodeMode::signIn:
    case InputCodeMode::welcome:
        return std::make_shared<InputCodeVerificationViewConfiguration>();
    case InputCodeMode::reset:
        return std::make_shared<ResetInputCodeViewConfiguration>();
    // Leaves the switch for the return below, which signing up shares with values that no case
    // names.
    case InputCodeMode::signUp:
        break;
    }
    return std::make_shared<InputCodeValidationViewConfiguration>();
}

} // namespace tessaline

/*
 * Supplies the wording of the identity check from the localized texts, for both layouts. Each
 * getter asks Localization anew and keeps no copy, so the object has no state to go stale.
 */
#include "screens/reset/RetrieveInputVerificationViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string RetrieveInputVerificationViewConfiguration::title() const {
    return Localization::retrievePasswordTitle();
}
// The layouts set the body as attributed text, so the plain localized string is wrapped here,
// without attributes of its own.
platform::ui::AttributedString RetrieveInputVerificationViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::retrievePasswordInputVerificationBody());
}
std::string RetrieveInputVerificationViewConfiguration::primaryButtonTitle() const {
    return Localization::retrievePasswordInputVerificationPrimaryButtonTitle();
}
std::string RetrieveInputVerificationViewConfiguration::primaryButtonLoading() const {
    return Localization::retrievePasswordInputVerificationPrimaryButtonLoading();
}
std::string RetrieveInputVerificationViewConfiguration::primaryButtonSuccess() const {
    return Localization::retrievePasswordInputVerificationPrimaryButtonSuccess();
}

} // namespace tessaline

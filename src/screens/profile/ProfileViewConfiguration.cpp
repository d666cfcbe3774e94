/*
 * Supplies the profile form's wording, with each text looked up in the localized strings when it
 * is asked for and nothing stored here.
 */
#include "screens/profile/ProfileViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string ProfileViewConfiguration::title() const {
    return Localization::profileTitle();
}
// The string carries no attributes of its own, so its look is left to the label that receives it.
platform::ui::AttributedString ProfileViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::profileBody());
}
std::string ProfileViewConfiguration::primaryButtonTitle() const {
    return Localization::profilePrimaryButtonTitle();
}
std::string ProfileViewConfiguration::primaryButtonLoading() const {
    return Localization::profilePrimaryButtonLoading();
}
std::string ProfileViewConfiguration::primaryButtonSuccess() const {
    return Localization::profilePrimaryButtonSuccess();
}

} // namespace tessaline

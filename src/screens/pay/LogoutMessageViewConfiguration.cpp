/*
 * Supplies the sign-out dialog's wording and picture from the generated strings and assets,
 * fetched on each call with nothing stored.
 */
#include "screens/pay/LogoutMessageViewConfiguration.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string LogoutMessageViewConfiguration::title() const {
    return Localization::finalizeLogoutTitle();
}

// The plain string is wrapped with no attributes given, so any styling has to come from whoever
// shows it.
platform::ui::AttributedString LogoutMessageViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::finalizeLogoutBody());
}

std::string LogoutMessageViewConfiguration::primaryButtonTitle() const {
    return Localization::finalizeLogoutPrimaryButtonTitle();
}

std::string LogoutMessageViewConfiguration::secondaryButtonTitle() const {
    return Localization::finalizeLogoutSecondaryButtonTitle();
}

std::shared_ptr<platform::ui::Image> LogoutMessageViewConfiguration::image() const {
    return Asset::icoContaNaoVerificada.image();
}

} // namespace tessaline

/*
 * Supplies the help dialog's wording and picture from the generated Localization and Asset code;
 * nothing is stored, so each getter looks its value up when called.
 */
#include "flow/base/InfoViewConfiguration.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string InfoViewConfiguration::title() const {
    return Localization::infoDisplayerModalTitle();
}

platform::ui::AttributedString InfoViewConfiguration::body() const {
    // The localized text is a plain string, wrapped because the dialog takes an attributed one.
    return platform::ui::AttributedString(Localization::infoDisplayerModalBody());
}

std::string InfoViewConfiguration::primaryButtonTitle() const {
    return Localization::infoDisplayerModalPrimaryButtonTitle();
}

std::string InfoViewConfiguration::secondaryButtonTitle() const {
    return Localization::infoDisplayerModalSecondaryButtonTitle();
}

std::shared_ptr<platform::ui::Image> InfoViewConfiguration::image() const {
    return Asset::icoDuvidas.image();
}

} // namespace tessaline

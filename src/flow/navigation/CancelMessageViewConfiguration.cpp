/*
 * Supplies the texts and picture of the leave-flow dialog. Everything is looked up when asked for
 * and nothing is stored, so an instance has no state and needs no setup.
 */
#include "flow/navigation/CancelMessageViewConfiguration.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string CancelMessageViewConfiguration::title() const {
    return Localization::cancelTitle();
}

platform::ui::AttributedString CancelMessageViewConfiguration::body() const {
    // The localized text is wrapped as it is, with no attributes added here.
    return platform::ui::AttributedString(Localization::cancelBody());
}

std::string CancelMessageViewConfiguration::primaryButtonTitle() const {
    return Localization::cancelPrimaryButtonTitle();
}

std::string CancelMessageViewConfiguration::secondaryButtonTitle() const {
    return Localization::cancelSecondaryButtonTitle();
}

std::shared_ptr<platform::ui::Image> CancelMessageViewConfiguration::image() const {
    return Asset::icoSair.image();
}

} // namespace tessaline

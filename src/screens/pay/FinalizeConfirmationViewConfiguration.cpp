#include "screens/pay/FinalizeConfirmationViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string FinalizeConfirmationViewConfiguration::title() const {
    return Localization::finalizeConfirmationTitle();
}
platform::ui::AttributedString FinalizeConfirmationViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::finalizeConfirmationBody());
}
std::string FinalizeConfirmationViewConfiguration::primaryButtonTitle() const {
    return Localization::finalizeConfirmationPrimaryButtonTitle();
}
std::string FinalizeConfirmationViewConfiguration::primaryButtonLoading() const {
    return Localization::finalizeConfirmationPrimaryButtonLoading();
}
std::string FinalizeConfirmationViewConfiguration::primaryButtonSuccess() const {
    return Localization::finalizeConfirmationPrimaryButtonSuccess();
}
std::string FinalizeConfirmationViewConfiguration::secondaryButtonTitle() const {
    return Localization::finalizeConfirmationSecondaryButtonTitle();
}
std::string FinalizeConfirmationViewConfiguration::secondaryButtonLoading() const {
    return Localization::finalizeConfirmationSecondaryButtonLoading();
}
std::string FinalizeConfirmationViewConfiguration::secondaryButtonSuccess() const {
    return Localization::finalizeConfirmationSecondaryButtonSuccess();
}

} // namespace tessaline

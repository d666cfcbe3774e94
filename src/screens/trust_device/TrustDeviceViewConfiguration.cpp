#include "screens/trust_device/TrustDeviceViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string TrustDeviceViewConfiguration::title() const {
    return Localization::deviceTrustTitle();
}
platform::ui::AttributedString TrustDeviceViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::deviceTrustBody());
}
std::string TrustDeviceViewConfiguration::primaryButtonTitle() const {
    return Localization::deviceTrustPrimaryButtonTitle();
}
std::string TrustDeviceViewConfiguration::primaryButtonLoading() const {
    return Localization::deeviceTrustPrimaryButtonLoading();
}
std::string TrustDeviceViewConfiguration::primaryButtonSuccess() const {
    return Localization::deviceTrustPrimaryButtonSuccess();
}
std::string TrustDeviceViewConfiguration::secondaryButtonTitle() const {
    return Localization::deviceTrustSecondaryButtonTitle();
}
std::string TrustDeviceViewConfiguration::secondaryButtonLoading() const {
    return Localization::deviceTrustSecondaryButtonLoading();
}
std::string TrustDeviceViewConfiguration::secondaryButtonSuccess() const {
    return Localization::deviceTrustSecondaryButtonSuccess();
}

} // namespace tessaline

/*
 * Binds the trust-device screen's wording to the slots of the catalogue configuration, which does
 * the rest.
 */
#include "screens/trust_device/TrustDeviceViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

// The entries are the Localization functions themselves, not called here, so no text is fixed at
// this point. Designated initializers must keep the order in which the fields are declared.
TrustDeviceViewConfiguration::TrustDeviceViewConfiguration()
    : CatalogueViewConfiguration({
          .title = Localization::deviceTrustTitle,
          .body = Localization::deviceTrustBody,
          .primaryButtonTitle = Localization::deviceTrustPrimaryButtonTitle,
          .primaryButtonLoading = Localization::deeviceTrustPrimaryButtonLoading,
          .primaryButtonSuccess = Localization::deviceTrustPrimaryButtonSuccess,
          .secondaryButtonTitle = Localization::deviceTrustSecondaryButtonTitle,
          .secondaryButtonLoading = Localization::deviceTrustSecondaryButtonLoading,
          .secondaryButtonSuccess = Localization::deviceTrustSecondaryButtonSuccess,
      }) {}

} // namespace tessaline

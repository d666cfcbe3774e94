/*
 * Binds the confirmation screen's texts to their localization entries; the base class does the
 * rest.
 */
#include "screens/pay/FinalizeConfirmationViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

// Designated initializers must follow the order in which the fields are declared, so a text added
// here goes at its field's place, not simply at the end.
FinalizeConfirmationViewConfiguration::FinalizeConfirmationViewConfiguration()
    : CatalogueViewConfiguration({
          .title = Localization::finalizeConfirmationTitle,
          .body = Localization::finalizeConfirmationBody,
          .primaryButtonTitle = Localization::finalizeConfirmationPrimaryButtonTitle,
          .primaryButtonLoading = Localization::finalizeConfirmationPrimaryButtonLoading,
          .primaryButtonSuccess = Localization::finalizeConfirmationPrimaryButtonSuccess,
          .secondaryButtonTitle = Localization::finalizeConfirmationSecondaryButtonTitle,
          .secondaryButtonLoading = Localization::finalizeConfirmationSecondaryButtonLoading,
          .secondaryButtonSuccess = Localization::finalizeConfirmationSecondaryButtonSuccess,
      }) {}

} // namespace tessaline

#pragma once

#include "ui/message/CatalogueViewConfiguration.hpp"

namespace tessaline {

/// The payment password confirmation's wording: the primary texts are the password's, the
/// secondary ones the forgot-password button's.
class FinalizeConfirmationViewConfiguration final : public CatalogueViewConfiguration {
public:
    FinalizeConfirmationViewConfiguration();
};

} // namespace tessaline

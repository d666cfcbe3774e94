#pragma once

#include "ui/message/CatalogueViewConfiguration.hpp"

namespace tessaline {

/// The wording of the trust-device screen: the activate button is the primary one, not now the
/// secondary one.
class TrustDeviceViewConfiguration final : public CatalogueViewConfiguration {
public:
    TrustDeviceViewConfiguration();
};

} // namespace tessaline

#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The wording of the trust-device screen: the activate button is the primary one, not now the
/// secondary one.
class TrustDeviceViewConfiguration final : public ViewConfiguration {
public:
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string secondaryButtonTitle() const override;
    std::string secondaryButtonLoading() const override;
    std::string secondaryButtonSuccess() const override;
};

} // namespace tessaline

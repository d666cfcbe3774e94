#pragma once

#include "ui/message/ViewConfiguration.hpp"

#include <string>

namespace tessaline {

/// The payment password confirmation's wording: the primary texts are the password's, the
/// secondary ones the forgot-password button's.
class FinalizeConfirmationViewConfiguration final : public ViewConfiguration {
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

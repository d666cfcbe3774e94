#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The wording of the profile form; it has no secondary button.
class ProfileViewConfiguration final : public ViewConfiguration {
public:
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
};

} // namespace tessaline

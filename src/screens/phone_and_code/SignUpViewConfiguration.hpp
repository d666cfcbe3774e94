#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The phone screen's wording when the buyer signs up.
struct SignUpViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
};

} // namespace tessaline

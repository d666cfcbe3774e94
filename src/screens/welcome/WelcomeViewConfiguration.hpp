#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The welcome back screen's wording; the card's own text is not part of it.
struct WelcomeViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string secondaryButtonTitle() const override;
};

} // namespace tessaline

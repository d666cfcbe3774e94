#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The onboarding screen's wording: the welcome text and the sign-up and sign-in titles.
struct OnboardingViewConfiguration final : ViewConfiguration {
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string secondaryButtonTitle() const override;
};

} // namespace tessaline

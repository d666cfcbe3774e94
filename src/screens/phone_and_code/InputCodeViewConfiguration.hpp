#pragma once

#include "screens/phone_and_code/InputCodeArguments.hpp"
#include "ui/message/ViewConfiguration.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// The SMS code screen's texts when signing up, and for a step without arguments.
struct InputCodeValidationViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string secondaryButtonTitle() const override;
    std::string secondaryButtonLoading() const override;
    std::string secondaryButtonSuccess() const override;
};

/// The texts when signing in or welcomed back: the validation title and body with the
/// verification buttons. The resend button loads with the primary loading text and shows no
/// success text.
struct InputCodeVerificationViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string secondaryButtonTitle() const override;
    std::string secondaryButtonLoading() const override;
};

/// The texts of a password reset: the reset title and body with the validation buttons.
struct ResetInputCodeViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string secondaryButtonTitle() const override;
    std::string secondaryButtonLoading() const override;
    std::string secondaryButtonSuccess() const override;
};

/// The texts for the screen's arguments (the validation texts without any).
std::shared_ptr<const ViewConfiguration>
inputCodeViewConfiguration(const std::optional<InputCodeArguments>& arguments);

} // namespace tessaline

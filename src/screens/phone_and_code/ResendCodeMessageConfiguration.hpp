#pragma once

#include "screens/phone_and_code/InputCodeArguments.hpp"
#include "ui/message/MessageViewConfiguration.hpp"

#include <optional>

namespace tessaline {

/// The dialog for a code that did not arrive: its primary button asks for a new code, its
/// secondary one goes back to edit the number (untitled in a password reset, where there is no
/// number to edit). The body names the phone in bold.
struct ResendCodeMessageConfiguration final : MessageViewConfiguration {
    explicit ResendCodeMessageConfiguration(std::optional<InputCodeArguments> arguments)
        : arguments(std::move(arguments)) {}

    /// The screen's arguments when the dialog opened.
    std::optional<InputCodeArguments> arguments;

    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string secondaryButtonTitle() const override;
    std::shared_ptr<platform::ui::Image> image() const override;
};

} // namespace tessaline

#pragma once

#include "ui/message/MessageViewConfiguration.hpp"

namespace tessaline {

/// The checkout summary's sign-out dialog: asks whether the greeted buyer is someone else. The
/// primary button stays, the secondary one signs out.
struct LogoutMessageViewConfiguration final : MessageViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string secondaryButtonTitle() const override;
    std::shared_ptr<platform::ui::Image> image() const override;
};

} // namespace tessaline

#pragma once

#include "ui/message/MessageViewConfiguration.hpp"

namespace tessaline {

/// The leave-flow dialog: asks whether the buyer really wants to leave the payment. The
/// primary button stays, the secondary one leaves.
struct CancelMessageViewConfiguration final : MessageViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string secondaryButtonTitle() const override;
    std::shared_ptr<platform::ui::Image> image() const override;
};

} // namespace tessaline

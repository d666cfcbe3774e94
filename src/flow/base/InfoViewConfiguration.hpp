#pragma once

#include "ui/message/MessageViewConfiguration.hpp"

namespace tessaline {

/// The help dialog: what the kit is, with a button to the help page and one to stay.
struct InfoViewConfiguration final : MessageViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string secondaryButtonTitle() const override;
    std::shared_ptr<platform::ui::Image> image() const override;
};

} // namespace tessaline

#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The card list's wording: title, body and the add button's title.
struct ListCardsViewConfiguration final : ViewConfiguration {
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string secondaryButtonTitle() const override;
};

} // namespace tessaline

#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The wording of the add-card screen when a card is needed to go on paying, and when the step
/// does not say which case it is.
class InsertionAddCardConfiguration final : public ViewConfiguration {
public:
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
};

} // namespace tessaline

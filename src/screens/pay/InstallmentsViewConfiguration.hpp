#pragma once

#include "ui/message/ViewConfiguration.hpp"

namespace tessaline {

/// The installment choice's wording: its title alone.
struct InstallmentsViewConfiguration final : ViewConfiguration {
    std::string title() const override;
};

} // namespace tessaline

#pragma once

#include "foundation/step/Step.hpp"

#include <optional>

namespace tessaline {

/// Told by a widget cell that it was tapped, with the widget's step (none when the widget has
/// none). Held weakly by the cells. Main thread only.
class PaymentWidgetsViewDelegate {
public:
    virtual void didRequestToStartFlow(const std::optional<Step>& next) = 0;

protected:
    ~PaymentWidgetsViewDelegate() = default;
};

} // namespace tessaline

#pragma once

#include "sdk/payment_view/PaymentWidgetsViewDelegate.hpp"
#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The cell that draws the widget, chosen by its kind: card, generic, installment or button.
/// The cell reports its taps to `delegate`, which it holds weakly.
std::shared_ptr<platform::ui::View>
makeWidgetCell(const ZembrioPayWidgetPtr& widget,
               const std::weak_ptr<PaymentWidgetsViewDelegate>& delegate);

} // namespace tessaline

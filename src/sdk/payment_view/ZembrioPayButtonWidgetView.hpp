#pragma once

#include "sdk/payment_view/ZembrioPayWidgetView.hpp"
#include "ui/components/Button.hpp"

#include <memory>

namespace tessaline {

/// A button widget: one pay button, 52 high, across the whole cell, with no accessory. A tap on
/// the button reports the widget's step once; the cell itself does not take touches exclusively,
/// its button does.
class ZembrioPayButtonWidgetView final : public ZembrioPayWidgetView {
    struct Token {};

public:
    ZembrioPayButtonWidgetView(Token, std::shared_ptr<const ZembrioPayButtonWidget> widget,
                               std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    /// `widget` is never null.
    static std::shared_ptr<ZembrioPayButtonWidgetView>
    create(std::shared_ptr<const ZembrioPayButtonWidget> widget,
           std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    const ZembrioPayButtonWidget& buttonWidget() const { return *widget_; }
    /// A green or primary button titled with the widget's title, or the gradient pay button.
    const std::shared_ptr<Button>& button() const { return button_; }

private:
    void render();

    std::shared_ptr<Button> button_;
    std::shared_ptr<const ZembrioPayButtonWidget> widget_;
};

} // namespace tessaline

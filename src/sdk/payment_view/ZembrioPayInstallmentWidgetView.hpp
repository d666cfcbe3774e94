#pragma once

#include "sdk/payment_view/ZembrioPayWidgetView.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// An installment widget: its title over a one-line description, which stays in place, empty,
/// when the widget has none. The installment options are not drawn.
class ZembrioPayInstallmentWidgetView final : public ZembrioPayWidgetView {
    struct Token {};

public:
    ZembrioPayInstallmentWidgetView(Token,
                                    std::shared_ptr<const ZembrioPayInstallmentWidget> widget,
                                    std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    /// `widget` is never null.
    static std::shared_ptr<ZembrioPayInstallmentWidgetView>
    create(std::shared_ptr<const ZembrioPayInstallmentWidget> widget,
           std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    const ZembrioPayInstallmentWidget& installmentWidget() const { return *widget_; }
    const platform::ui::LabelPtr& title() const { return title_; }
    const platform::ui::LabelPtr& descriptionLabel() const { return descriptionLabel_; }
    const platform::ui::StackViewPtr& stack() const { return stack_; }

private:
    void setup();

    std::shared_ptr<const ZembrioPayInstallmentWidget> widget_;
    platform::ui::LabelPtr title_;
    platform::ui::LabelPtr descriptionLabel_;
    platform::ui::StackViewPtr stack_;
};

} // namespace tessaline

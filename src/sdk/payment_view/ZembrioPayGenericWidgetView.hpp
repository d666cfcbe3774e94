#pragma once

#include "sdk/payment_view/ZembrioPayWidgetView.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// A generic widget: its title over a description of as many lines as it needs; without a
/// description the title alone fills the cell.
class ZembrioPayGenericWidgetView final : public ZembrioPayWidgetView {
    struct Token {};

public:
    ZembrioPayGenericWidgetView(Token, std::shared_ptr<const ZembrioPayGenericWidget> widget,
                                std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    /// `widget` is never null.
    static std::shared_ptr<ZembrioPayGenericWidgetView>
    create(std::shared_ptr<const ZembrioPayGenericWidget> widget,
           std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    const ZembrioPayGenericWidget& genericWidget() const { return *widget_; }
    const platform::ui::LabelPtr& title() const { return title_; }
    const platform::ui::LabelPtr& descriptionLabel() const { return descriptionLabel_; }
    const platform::ui::StackViewPtr& stack() const { return stack_; }

private:
    void setup();

    std::shared_ptr<const ZembrioPayGenericWidget> widget_;
    platform::ui::LabelPtr title_;
    platform::ui::LabelPtr descriptionLabel_;
    platform::ui::StackViewPtr stack_;
};

} // namespace tessaline

#pragma once

#include "sdk/payment_view/ZembrioPayWidgetView.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// A card widget: its grey title over a row of the accepted brands' logos, in the widget's order,
/// with the description beside them.
class ZembrioPayCardWidgetView final : public ZembrioPayWidgetView {
    struct Token {};

public:
    ZembrioPayCardWidgetView(Token, std::shared_ptr<const ZembrioPayCardWidget> widget,
                             std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    /// `widget` is never null.
    static std::shared_ptr<ZembrioPayCardWidgetView>
    create(std::shared_ptr<const ZembrioPayCardWidget> widget,
           std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    const ZembrioPayCardWidget& cardWidget() const { return *widget_; }
    const platform::ui::LabelPtr& title() const { return title_; }
    /// One logo per brand.
    const platform::ui::StackViewPtr& brandsStack() const { return brandsStack_; }
    const platform::ui::LabelPtr& descriptionLabel() const { return descriptionLabel_; }

private:
    void setup();
    void render();

    std::shared_ptr<const ZembrioPayCardWidget> widget_;
    platform::ui::LabelPtr title_;
    platform::ui::StackViewPtr brandsStack_;
    platform::ui::LabelPtr descriptionLabel_;
};

} // namespace tessaline

#pragma once

#include "sdk/payment_view/PaymentWidgetsViewDelegate.hpp"
#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <vector>

namespace tessaline {

/// What every widget cell shares: the widget, a content view that the cell's kind fills, and at
/// the right edge either the detail arrow or the widget's action text. A tap anywhere on the cell
/// reports the widget's step (possibly none) to the delegate, which the cell holds weakly; a
/// vanished delegate turns the tap into nothing. A cell is built once for one widget, through
/// its kind's `create`, and never changes. Main thread only.
class ZembrioPayWidgetView : public platform::ui::View {
public:
    const ZembrioPayWidgetPtr& widget() const { return widget_; }
    /// The delegate while it lives.
    std::shared_ptr<PaymentWidgetsViewDelegate> delegate() const { return delegate_.lock(); }

    /// The action text: a plain label, whatever its name says.
    const platform::ui::LabelPtr& actionButton() const { return actionButton_; }
    const platform::ui::ImageViewPtr& detailImage() const { return detailImage_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    /// The content view's top and bottom constraints.
    const std::vector<platform::ui::ConstraintPtr>& verticalMarginConstraints() const {
        return verticalMarginConstrainGroup_.constraints();
    }

    /// Tells the delegate, while it lives, that the widget was tapped.
    void didTapPayWidgetView();

protected:
    /// Text grey of the cells' secondary lines; outside the palette.
    static constexpr platform::ui::Color kSecondaryTextGrey{137 / 255.0, 137 / 255.0, 137 / 255.0,
                                                            1};

    ZembrioPayWidgetView(ZembrioPayWidgetPtr widget,
                         std::weak_ptr<PaymentWidgetsViewDelegate> delegate);

    /// Chooses the accessory, closes the content view's right edge, drops the vertical margins
    /// when asked and starts taking taps. Once per cell, from its `create`, when the cell is
    /// owned by a shared_ptr.
    void render(bool shouldShowDetailIndicatorsIfPossible, bool shouldUseVerticalMargins);

    /// A label in the system font at the size and weight.
    static platform::ui::LabelPtr makeLabel(double size, platform::ui::Font::Weight weight,
                                            platform::ui::Color color, int lines = 1);
    /// A vertical stack with distribution fill.
    static platform::ui::StackViewPtr makeVerticalStack(double spacing);
    /// Pins the view's top, leading, bottom and trailing edges to the content view's.
    void fillContentView(const platform::ui::ViewPtr& view);

private:
    void setup();

    ZembrioPayWidgetPtr widget_;
    std::weak_ptr<PaymentWidgetsViewDelegate> delegate_;
    platform::ui::ConstraintGroup verticalMarginConstrainGroup_;
    platform::ui::LabelPtr actionButton_;
    platform::ui::ImageViewPtr detailImage_;
    platform::ui::ViewPtr contentView_;
};

} // namespace tessaline

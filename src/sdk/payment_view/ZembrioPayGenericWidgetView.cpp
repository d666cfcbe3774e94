/*
 * Draws a generic widget as two labels in a vertical stack inside the content view of its base
 * class. The constructor builds and arranges the labels; create then has the base render its
 * accessory and tap handling, and fills in the texts. A cell is ready for use only after create.
 */
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"

namespace tessaline {

namespace {
constexpr double kTextSpacing = 3;
} // namespace

using platform::ui::Font;
using platform::ui::LayoutAxis;
namespace LayoutPriority = platform::ui::LayoutPriority;

// The base class is initialised first and gets a copy of the pointer, so moving from `widget` into
// widget_ afterwards is in order.
ZembrioPayGenericWidgetView::ZembrioPayGenericWidgetView(
    Token, std::shared_ptr<const ZembrioPayGenericWidget> widget,
    std::weak_ptr<PaymentWidgetsViewDelegate> delegate)
    : ZembrioPayWidgetView(widget, std::move(delegate)), widget_(std::move(widget)),
      title_(makeLabel(14, Font::Weight::medium, platform::ui::Color::black())),
      descriptionLabel_(makeLabel(13, Font::Weight::regular, kSecondaryTextGrey, /*lines=*/0)),
      stack_(makeVerticalStack(kTextSpacing)) {
    setup();
}

std::shared_ptr<ZembrioPayGenericWidgetView>
ZembrioPayGenericWidgetView::create(std::shared_ptr<const ZembrioPayGenericWidget> widget,
                                    std::weak_ptr<PaymentWidgetsViewDelegate> delegate) {
    auto cell = std::make_shared<ZembrioPayGenericWidgetView>(Token{}, std::move(widget),
                                                              std::move(delegate));
    // Runs after make_shared because render takes a weak reference to the cell, which would still
    // be empty inside the constructor and leave taps without effect.
    cell->render(/*shouldShowDetailIndicatorsIfPossible=*/true, /*shouldUseVerticalMargins=*/true);
    cell->title_->setText(cell->widget_->title);
    cell->descriptionLabel_->setText(cell->widget_->description.value_or(""));
    // Only an absent description hides the label; one that is present but empty keeps it visible.
    cell->descriptionLabel_->setHidden(!cell->widget_->description);
    return cell;
}

void ZembrioPayGenericWidgetView::setup() {
    if (stack_->superview())
        return;
    fillContentView(stack_);
    stack_->addArrangedSubview(title_);
    stack_->addArrangedSubview(descriptionLabel_);
    title_->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::vertical);
    descriptionLabel_->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::vertical);
}

} // namespace tessaline

/*
 * Builds a widget cell whose content is one pay button. The constructor picks the button's kind
 * from the widget; create then wires the tap to the base cell's handler and renders. The wiring
 * waits until after construction because the target is a shared pointer to the finished cell.
 */
#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"

#include "sdk/payment_view/ZembrioPayButtonGradientLogo.hpp"

namespace tessaline {

namespace {

constexpr double kButtonHeight = 52;

// A cerise widget gives a primary button with the widget's title, while the zembrio kind ignores
// that title because the gradient button sets its own.
std::shared_ptr<Button> makeButton(const ZembrioPayButtonWidget& widget) {
    switch (widget.buttonType) {
    case ZembrioPayButtonType::cerise:
        return Button::create(Button::Style::primary, widget.title, "", "", "");
    case ZembrioPayButtonType::green:
        return Button::create(Button::Style::green, widget.title, "", "", "");
    case ZembrioPayButtonType::zembrio:
        return ZembrioPayButtonGradientLogo::create();
    }
    // Reached when the value matches none of the cases above; a green button stands in.
    return Button::create(Button::Style::green, widget.title, "", "", "");
}

} // namespace

// Members initialise in declaration order, button_ before widget_. Swapping those declarations
// would move widget away before makeButton dereferences it.
ZembrioPayButtonWidgetView::ZembrioPayButtonWidgetView(
    Token, std::shared_ptr<const ZembrioPayButtonWidget> widget,
    std::weak_ptr<PaymentWidgetsViewDelegate> delegate)
    : ZembrioPayWidgetView(widget, std::move(delegate)), button_(makeButton(*widget)),
      widget_(std::move(widget)) {
    setExclusiveTouch(false);
    button_->setExclusiveTouch(true);
}

std::shared_ptr<ZembrioPayButtonWidgetView>
ZembrioPayButtonWidgetView::create(std::shared_ptr<const ZembrioPayButtonWidget> widget,
                                   std::weak_ptr<PaymentWidgetsViewDelegate> delegate) {
    auto cell = std::make_shared<ZembrioPayButtonWidgetView>(Token{}, std::move(widget),
                                                             std::move(delegate));
    cell->button_->addTarget(std::static_pointer_cast<ZembrioPayWidgetView>(cell),
                             &ZembrioPayWidgetView::didTapPayWidgetView);
    cell->render();
    return cell;
}

void ZembrioPayButtonWidgetView::render() {
    ZembrioPayWidgetView::render(/*shouldShowDetailIndicatorsIfPossible=*/false,
                                 /*shouldUseVerticalMargins=*/false);
    platform::ui::layout::activate({button_->heightAnchor().equalToConstant(kButtonHeight)});
    fillContentView(button_);
}

} // namespace tessaline

/*
 * Builds fixed widget cells for a design-time preview, with no request sent. Three sample
 * functions make the widget data, and updateContent turns it into cells in the order generic,
 * separator, card, button. The three cells share the one delegate made in the constructor, whose
 * handler does nothing, so a tap ends there.
 */
#include "sdk/payment_view/InterfaceBuilderDatasource.hpp"

#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayViewSeparator.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {

// The preview's own cell height; running cells size themselves.
constexpr double kSampleCellHeight = 74.5;

std::shared_ptr<const ZembrioPayGenericWidget> genericSample() {
    auto widget = std::make_shared<ZembrioPayGenericWidget>();
    widget->title = "À vista";
    widget->description = "Escolha o parcelament";
    widget->next = Step(Module::installments);
    return widget;
}

std::shared_ptr<const ZembrioPayCardWidget> cardSample() {
    auto widget = std::make_shared<ZembrioPayCardWidget>();
    widget->title = "Aceitamos os cartões";
    widget->brands = {CardBrand::mastercard, CardBrand::visa, CardBrand::elo, CardBrand::hipercard};
    return widget;
}

std::shared_ptr<const ZembrioPayButtonWidget> buttonSample() {
    auto widget = std::make_shared<ZembrioPayButtonWidget>();
    widget->title = "Storyboard";
    widget->next = Step(Module::main);
    widget->buttonType = ZembrioPayButtonType::green;
    return widget;
}

} // namespace

InterfaceBuilderDatasource::InterfaceBuilderDatasource()
    : delegate_(std::make_shared<InterfaceBuilderPaymentViewDelegate>()) {}

// Each call builds new views, so calling it twice on one empty stack leaves eight arranged views,
// not four.
void InterfaceBuilderDatasource::updateContent(platform::ui::StackView& stackView) const {
    auto generic = ZembrioPayGenericWidgetView::create(genericSample(), delegate_);
    // This compares the cell's height with a constant, so it needs no shared ancestor and can be
    // active before the cell joins the stack.
    platform::ui::layout::activate({generic->heightAnchor().equalToConstant(kSampleCellHeight)});
    stackView.addArrangedSubview(generic);

    stackView.addArrangedSubview(ZembrioPayViewSeparator::create());

    auto card = ZembrioPayCardWidgetView::create(cardSample(), delegate_);
    platform::ui::layout::activate({card->heightAnchor().equalToConstant(kSampleCellHeight)});
    stackView.addArrangedSubview(card);

    // No sample height here, because the button cell already pins its button to 52 when it
    // renders.
    stackView.addArrangedSubview(ZembrioPayButtonWidgetView::create(buttonSample(), delegate_));
}

} // namespace tessaline

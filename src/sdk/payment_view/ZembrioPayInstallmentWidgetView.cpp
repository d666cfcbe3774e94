/*
 * Draws an installment widget as a title and a description in a vertical stack, placed in the
 * content view of its base class. Construction only arranges empty labels; create adds the
 * accessory, the tap handling and the texts. The texts are set once from the shared, constant
 * widget and are not refreshed later.
 */
#include "sdk/payment_view/ZembrioPayInstallmentWidgetView.hpp"

namespace tessaline {

namespace {
constexpr double kTextSpacing = 3;
} // namespace

using platform::ui::Font;

ZembrioPayInstallmentWidgetView::ZembrioPayInstallmentWidgetView(
    Token, std::shared_ptr<const ZembrioPayInstallmentWidget> widget,
    std::weak_ptr<PaymentWidgetsViewDelegate> delegate)
    : ZembrioPayWidgetView(widget, std::move(delegate)), widget_(std::move(widget)),
      title_(makeLabel(14, Font::Weight::medium, platform::ui::Color::black())),
      descriptionLabel_(makeLabel(13, Font::Weight::regular, kSecondaryTextGrey)),
      stack_(makeVerticalStack(kTextSpacing)) {
    setup();
}

std::shared_ptr<ZembrioPayInstallmentWidgetView>
ZembrioPayInstallmentWidgetView::create(std::shared_ptr<const ZembrioPayInstallmentWidget> widget,
                                        std::weak_ptr<PaymentWidgetsViewDelegate> delegate) {
    auto cell = std::make_shared<ZembrioPayInstallmentWidgetView>(Token{}, std::move(widget),
                                                                  std::move(delegate));
    // Needs the finished shared_ptr: render stores a weak reference to the cell for its tap
    // action.
    cell->render(/*shouldShowDetailIndicatorsIfPossible=*/true, /*shouldUseVerticalMargins=*/true);
    cell->title_->setText(cell->widget_->title);
    // An absent description becomes an empty text and the label is not hidden, unlike in the
    // generic cell.
    cell->descriptionLabel_->setText(cell->widget_->description.value_or(""));
    return cell;
}

void ZembrioPayInstallmentWidgetView::setup() {
    // A stack that already has a parent was arranged before; returning here keeps its constraints
    // from being added twice.
    if (stack_->superview())
        return;
    fillContentView(stack_);
    stack_->addArrangedSubview(title_);
    stack_->addArrangedSubview(descriptionLabel_);
}

} // namespace tessaline

/*
 * Lays out a card widget as a title above a row of brand logos, with the description to their
 * right. The constructor makes the labels and the logo stack and arranges them while still empty;
 * create then calls render, which fills in the texts and adds the logos. Render appends without
 * clearing, so it must run once per cell, as create does, or the logos would appear twice.
 */
#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"

#include "ui/generated/Asset.hpp"

namespace tessaline {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::LayoutAxis;
using platform::ui::StackView;
namespace LayoutPriority = platform::ui::LayoutPriority;
namespace layout = platform::ui::layout;

namespace {

constexpr double kLogoSpacing = 8;
constexpr double kLogoWidth = 35;
constexpr double kLogosHeight = 25;

const ImageAsset& logo(CardBrand brand) {
    switch (brand) {
    case CardBrand::visa:
        return Asset::cartaoBandeiraVisa;
    case CardBrand::elo:
        return Asset::cartaoBandeiraElo;
    case CardBrand::mastercard:
        return Asset::cartaoBandeiraMastercard;
    case CardBrand::hipercard:
        return Asset::cartaoBandeiraHipercard;
    case CardBrand::amex:
        return Asset::cartaoBandeiraAmericanexpress;
    case CardBrand::diners:
        return Asset::cartaoBandeiraDiners;
    }
    // A value that matches no case shows the Visa logo, so the function returns a valid reference
    // for it too.
    return Asset::cartaoBandeiraVisa;
}

} // namespace

ZembrioPayCardWidgetView::ZembrioPayCardWidgetView(
    Token, std::shared_ptr<const ZembrioPayCardWidget> widget,
    std::weak_ptr<PaymentWidgetsViewDelegate> delegate)
    : ZembrioPayWidgetView(widget, std::move(delegate)), widget_(std::move(widget)),
      title_(makeLabel(13, Font::Weight::medium, kSecondaryTextGrey)),
      brandsStack_(StackView::create()),
      descriptionLabel_(makeLabel(14, Font::Weight::medium, Color::black())) {
    brandsStack_->setAxis(LayoutAxis::horizontal);
    brandsStack_->setDistribution(StackView::Distribution::fill);
    brandsStack_->setSpacing(kLogoSpacing);
    // Runs last, because setup arranges the labels and the stack made above.
    setup();
}

std::shared_ptr<ZembrioPayCardWidgetView>
ZembrioPayCardWidgetView::create(std::shared_ptr<const ZembrioPayCardWidget> widget,
                                 std::weak_ptr<PaymentWidgetsViewDelegate> delegate) {
    auto cell =
        std::make_shared<ZembrioPayCardWidgetView>(Token{}, std::move(widget), std::move(delegate));
    cell->render();
    return cell;
}

void ZembrioPayCardWidgetView::setup() {
    auto stack = makeVerticalStack(5);
    stack->addArrangedSubview(title_);
    // High but not required: the title holds to its text's height, yet can still give way to
    // required constraints.
    title_->setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::vertical);
    title_->setContentCompressionResistancePriority(LayoutPriority::defaultHigh,
                                                    LayoutAxis::vertical);

    auto container = platform::ui::View::create();
    container->addSubview(brandsStack_);
    container->addSubview(descriptionLabel_);
    // Both views are in the container by now, as constraints between views need a common ancestor.
    // From left to right the chain is logos, a gap of 8, description. The container takes its
    // height of 25 from the logo stack alone; the description is only centred on it, so a tall
    // text does not make the row higher.
    layout::activate({
        brandsStack_->leftAnchor().equalTo(container->leftAnchor()),
        brandsStack_->topAnchor().equalTo(container->topAnchor()),
        brandsStack_->bottomAnchor().equalTo(container->bottomAnchor()),
        brandsStack_->heightAnchor().equalToConstant(kLogosHeight),
        descriptionLabel_->leftAnchor().equalTo(brandsStack_->rightAnchor(), kLogoSpacing),
        descriptionLabel_->centerYAnchor().equalTo(brandsStack_->centerYAnchor()),
        descriptionLabel_->rightAnchor().equalTo(container->rightAnchor()),
    });
    stack->addArrangedSubview(container);
    fillContentView(stack);
}

void ZembrioPayCardWidgetView::render() {
    ZembrioPayWidgetView::render(/*shouldShowDetailIndicatorsIfPossible=*/true,
                                 /*shouldUseVerticalMargins=*/true);
    title_->setText(widget_->title);
    // Without a description the label stays in the layout with empty text, so the constraints hold
    // unchanged.
    descriptionLabel_->setText(widget_->description.value_or(""));
    // Three brands make a row 121 wide: three logos of 35 and two gaps of 8. A brand listed twice
    // gets two logos, and an empty list leaves the row 25 high with no logos.
    for (const auto brand : widget_->brands) {
        auto image = platform::ui::ImageView::create(logo(brand).image());
        // Keeps each logo's proportions, since the fixed width need not match the image's own
        // shape.
        image->setContentMode(platform::ui::ContentMode::scaleAspectFit);
        layout::activate({image->widthAnchor().equalToConstant(kLogoWidth)});
        brandsStack_->addArrangedSubview(std::move(image));
    }
}

} // namespace tessaline

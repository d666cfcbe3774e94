/*
 * Builds a card box once and redraws it in place for a stored card or for the empty state. The
 * constructor lays out the image, text column and action text, and create then attaches the tap.
 * Each render stores the card before drawing it, and a tap reads that stored value to choose which
 * delegate method to call. Nothing is rendered at creation, so the embedding view must call render
 * to fill the box.
 */
#include "ui/components/CardView.hpp"

#include "ui/components/CardBrandImage.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>

namespace tessaline {

using platform::ui::Font;
using platform::ui::LayoutAxis;
namespace LayoutPriority = platform::ui::LayoutPriority;
namespace layout = platform::ui::layout;

namespace {
constexpr double kInset = 12;
constexpr double kImageWidth = 62;
constexpr double kImageHeight = 45;
constexpr double kColumnSpacing = 5;
constexpr double kRowSpacing = 8;
constexpr double kCornerRadius = 5;
constexpr double kTextSize = 15;
constexpr double kSubtitleSize = 13;
} // namespace

// The tap is attached here and not in the constructor because its weak pointer needs the finished
// shared_ptr. The view holds the recogniser, so a strong capture would form a cycle and keep both
// alive.
std::shared_ptr<CardView> CardView::create(platform::ui::Rect frame) {
    auto view = std::make_shared<CardView>(Token{}, frame);
    auto tap = platform::ui::TapGestureRecognizer::create();
    std::weak_ptr<CardView> weak = view;
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->viewTouched();
    });
    view->addGestureRecognizer(std::move(tap));
    view->setExclusiveTouch(true);
    return view;
}

// Public so that make_shared can reach it, while the private Token keeps outside code on create.
CardView::CardView(Token, platform::ui::Rect frame)
    : View(frame), imageView_(platform::ui::ImageView::create()),
      verticalStack_(platform::ui::StackView::create()),
      horizontalStack_(platform::ui::StackView::create()),
      titleLabel_(Label::create(Label::Style::button)),
      subtitleLabel_(Label::create(Label::Style::inputPlaceholder)),
      expiredTag_(platform::ui::ImageView::create(Asset::tagExpirado.image())),
      actionButton_(Label::create(Label::Style::button)) {
    verticalStack_->setAxis(LayoutAxis::vertical);
    verticalStack_->setSpacing(kColumnSpacing);
    horizontalStack_->setAxis(LayoutAxis::horizontal);
    horizontalStack_->setSpacing(kRowSpacing);
    setBackgroundColor(Palette::whiteTwo());
    setClipsToBounds(true);
    layer().setCornerRadius(kCornerRadius);
    setupView();
}

void CardView::setupView() {
    actionButton_->setTextColor(Palette::cerise());
    addSubview(horizontalStack_);
    // The inset applies on all four sides, so the 45-high image needs a box at least 69 high.
    layout::activate(layout::edges(*horizontalStack_, *this, kInset));

    horizontalStack_->addArrangedSubview(imageView_);
    layout::activate({
        imageView_->widthAnchor().equalToConstant(kImageWidth),
        imageView_->heightAnchor().equalToConstant(kImageHeight),
    });

    verticalStack_->addArrangedSubview(titleLabel_);
    verticalStack_->addArrangedSubview(subtitleLabel_);
    verticalStack_->addArrangedSubview(expiredTag_);
    horizontalStack_->addArrangedSubview(verticalStack_);
    // The text column yields to spare width before the action text does. In a box 300 wide, the
    // insets leave 276; the image and two gaps take 78, leaving 198. An action text 50 wide then
    // leaves 148 for the column.
    verticalStack_->setContentHuggingPriority(LayoutPriority::defaultLow, LayoutAxis::horizontal);
    horizontalStack_->addArrangedSubview(actionButton_);
    actionButton_->setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::horizontal);
}

// Both states share the title font, set before the branch. Anything one branch changes, the other
// must set too, or a reused view keeps traces of its last state.
void CardView::render(std::optional<Card> card) {
    card_ = std::move(card);
    titleLabel_->setFont(Font::boldSystemFont(kTextSize));
    if (!card_) {
        imageView_->setImage(Asset::icoEmptyCard.image());
        titleLabel_->setText(Localization::cardViewNoCardAvailable());
        titleLabel_->setTextColor(Palette::greyish());
        // In the empty state the subtitle acts as the add prompt, so it takes the title's size and
        // the accent colour; the card branch puts both back.
        subtitleLabel_->setText(Localization::cardViewAddCard());
        subtitleLabel_->setFont(Font::boldSystemFont(kTextSize));
        subtitleLabel_->setTextColor(Palette::cerise());
        expiredTag_->setHidden(true);
        actionButton_->setHidden(true);
        return;
    }
    // The brand is optional: a card without one gets the brandless image, not the Visa fallback of
    // cardBrandImage.
    imageView_->setImage(card_->brand ? cardBrandImage(*card_->brand).image()
                                      : Asset::cartaoSemBandeira.image());
    titleLabel_->setText(Localization::cardViewNumber(card_->lastFourDigits));
    titleLabel_->setTextColor(Palette::greyishBrown());
    subtitleLabel_->setText(Localization::cardViewExpirationDate(card_->expirationDate()));
    subtitleLabel_->setFont(Font::systemFont(kSubtitleSize));
    subtitleLabel_->setTextColor(Palette::greyishBrown());
    expiredTag_->setHidden(!card_->expired);
    actionButton_->setHidden(false);
}

void CardView::viewTouched() {
    // The local shared_ptr keeps the delegate alive through the call, even if its other owners let
    // go meanwhile.
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // A copy, so that a delegate that renders again is handed what was on screen.
    if (const auto shown = card_)
        delegate->userDidTouch(*shown);
    else
        delegate->userWantsToAddNewCard();
}

} // namespace tessaline

/*
 * Builds the card that continues as the returning buyer. create makes the cell and attaches its
 * tap; the constructor lays out the two labels and the arrow but sets no text, which
 * WelcomeViewReduced fills in through title() and body(). A tap runs through didTap to the weakly
 * held delegate.
 */
#include "screens/welcome/WelcomeCell.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;
using platform::ui::LayoutAxis;
using platform::ui::StackView;

namespace {
constexpr double kInset = 16;
constexpr double kTextToArrow = 8;
constexpr double kCornerRadius = 5;
// The text takes the free width; the arrow keeps its size.
constexpr float kTextHugging = 250;
constexpr float kArrowHugging = 750;
} // namespace

std::shared_ptr<WelcomeCell> WelcomeCell::create(platform::ui::Rect frame) {
    auto cell = std::make_shared<WelcomeCell>(Token{}, frame);
    auto tap = platform::ui::TapGestureRecognizer::create();
    // The cell keeps the recognizer and the recognizer keeps this action, so a strong capture
    // would be a cycle that never frees the cell.
    std::weak_ptr<WelcomeCell> weak = cell;
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->didTap();
    });
    cell->addGestureRecognizer(tap);
    return cell;
}

WelcomeCell::WelcomeCell(Token, platform::ui::Rect frame)
    : View(frame), title_(Label::create(Label::ReducedStyle::title2)),
      body_(Label::create(Label::ReducedStyle::body)),
      detailImage_(platform::ui::ImageView::create(Asset::icoArrowRight.image())) {
    setBackgroundColor(Palette::whiteTwo());
    // Made here and not in the initialiser list: stack_ is declared before the labels it takes, so
    // there they would not exist yet.
    stack_ = StackView::create({title_, body_});
    stack_->setAxis(LayoutAxis::vertical);
    stack_->setDistribution(StackView::Distribution::fill);
    stack_->setSpacing(Margin::verticalSmall());

    addSubview(stack_);
    addSubview(detailImage_);
    // Across, a card 300 wide with an arrow 20 wide leaves the text 300 - 16 - 8 - 20 - 16 = 240.
    // The stack alone is tied to top and bottom, 16 from each; the arrow is just centred.
    layout::activate({
        stack_->leftAnchor().equalTo(leftAnchor(), kInset),
        stack_->topAnchor().equalTo(topAnchor(), kInset),
        stack_->bottomAnchor().equalTo(bottomAnchor(), -kInset),
        detailImage_->centerYAnchor().equalTo(centerYAnchor()),
        detailImage_->rightAnchor().equalTo(rightAnchor(), -kInset),
        detailImage_->leftAnchor().equalTo(stack_->rightAnchor(), kTextToArrow),
    });
    stack_->setContentHuggingPriority(kTextHugging, LayoutAxis::horizontal);
    detailImage_->setContentHuggingPriority(kArrowHugging, LayoutAxis::horizontal);
}

void WelcomeCell::didTap() {
    if (auto delegate = delegate_.lock())
        delegate->userWantsToContinue();
}

void WelcomeCell::layoutSubviews() {
    View::layoutSubviews();
    layer().setCornerRadius(kCornerRadius);
}

} // namespace tessaline

/*
 * Pins one card view inside the row with four constraints.
 */
#include "screens/pay/FinalizeCard.hpp"

#include "ui/style/Margin.hpp"

namespace tessaline {

namespace layout = platform::ui::layout;

FinalizeCard::FinalizeCard(platform::ui::Rect frame) : View(frame), cardView_(CardView::create()) {
    setup();
}

void FinalizeCard::setup() {
    addSubview(cardView_);
    // The right margin is negative because offsets count rightwards from the anchor: the card's
    // right edge ends inside the row. The bottom has no margin, so the card reaches the row's
    // lower edge.
    layout::activate({
        cardView_->topAnchor().equalTo(topAnchor(), Margin::Reduced::verticalNormal()),
        cardView_->bottomAnchor().equalTo(bottomAnchor()),
        cardView_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        cardView_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
    });
}

} // namespace tessaline

/*
 * Lays out the greeting label with the not-you button to its right and passes the button's tap to
 * the delegate. The greeting's text is not set here; the label is exposed for the owner to write.
 */
#include "screens/pay/FinalizeUserHeader.hpp"

#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;

namespace {
// The greeting's insets are the header's own, the same on every screen size.
constexpr double kLabelTop = 16;
// Label and insets together set the header's height: a label 20 high gives 16 + 20 + 16 = 52.
constexpr double kLabelBottom = 16;
constexpr double kLabelLeft = 24;
} // namespace

std::shared_ptr<FinalizeUserHeader> FinalizeUserHeader::create(platform::ui::Rect frame) {
    auto header = std::make_shared<FinalizeUserHeader>(Token{}, frame);
    // Done after construction because the button needs the shared pointer to the header.
    header->notYouButton_->addTarget(header, &FinalizeUserHeader::notMeButtonTouched);
    return header;
}

FinalizeUserHeader::FinalizeUserHeader(Token, platform::ui::Rect frame)
    : View(frame), nameLabel_(Label::create(Label::Style::button)),
      notYouButton_(
          Button::create(Button::Style::detail, Localization::finalizeUserHeaderDetailButton())) {
    setBackgroundColor(Palette::whiteTwo());
    setupLabel();
    setupButton();
}

void FinalizeUserHeader::setupLabel() {
    addSubview(nameLabel_);
    layout::activate({
        nameLabel_->topAnchor().equalTo(topAnchor(), kLabelTop),
        nameLabel_->leftAnchor().equalTo(leftAnchor(), kLabelLeft),
        nameLabel_->bottomAnchor().equalTo(bottomAnchor(), -kLabelBottom),
    });
}

void FinalizeUserHeader::setupButton() {
    addSubview(notYouButton_);
    // The button hangs on the label's right and bottom edges, so it moves along with the length of
    // the greeting; setupLabel must have added the label first.
    layout::activate({
        notYouButton_->leftAnchor().equalTo(nameLabel_->rightAnchor(), Margin::verticalSmall()),
        notYouButton_->bottomAnchor().equalTo(nameLabel_->bottomAnchor()),
    });
}

void FinalizeUserHeader::notMeButtonTouched() {
    // The locked pointer keeps the delegate alive for the length of the call.
    if (auto delegate = delegate_.lock())
        delegate->userDidSelectNotMeButton();
}

} // namespace tessaline

/*
 * Draws the row of digit boxes for an input whose digits, focus and reporting live in the base
 * class. The base calls `showDigit` and `hideDigit` with a place index, and these only change the
 * text of the label in that box. Creation takes two steps: the constructor builds boxes and
 * layout, then `link` connects taps and the hidden field's edits.
 */
#include "ui/components/CodeInputView.hpp"

#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <string>

namespace tessaline {

namespace layout = platform::ui::layout;
using platform::ui::LayoutAxis;
using platform::ui::StackView;

CodeInputView::DigitView::DigitView()
    : line_(platform::ui::View::create()), digitLabel_(Label::create()) {
    line_->setBackgroundColor(Palette::lightGrey());
    digitLabel_->setFont(platform::ui::Font::systemFont(24));
    digitLabel_->setTextColor(Palette::greyishBrown());
    digitLabel_->setTextAlignment(platform::ui::TextAlignment::natural);
    addSubview(line_);
    addSubview(digitLabel_);
    // The insets take 20 + 8 = 28 points of the box's height, so out of the input's fixed 57 at
    // most 29 remain for the 24-point digit.
    layout::activate({
        line_->bottomAnchor().equalTo(bottomAnchor()),
        line_->leftAnchor().equalTo(leftAnchor()),
        line_->rightAnchor().equalTo(rightAnchor()),
        line_->heightAnchor().equalToConstant(1),
        digitLabel_->topAnchor().equalTo(topAnchor(), 20),
        digitLabel_->bottomAnchor().equalTo(bottomAnchor(), -8),
        digitLabel_->leftAnchor().equalTo(leftAnchor(), 12),
        digitLabel_->rightAnchor().equalTo(rightAnchor(), -12),
    });
}

std::shared_ptr<CodeInputView> CodeInputView::create(std::size_t numberOfDigits) {
    auto input = std::make_shared<CodeInputView>(Token{}, numberOfDigits);
    // `link` takes a shared pointer to the input from itself, which does not exist while the
    // constructor runs, so the call has to wait until here.
    input->link();
    return input;
}

CodeInputView::CodeInputView(Token, std::size_t numberOfDigits)
    : DigitEntryInput(numberOfDigits), stackView_(StackView::create()),
      digitsStack_(StackView::create()) {
    // One box per place, made before `setup` puts them in the row. This keeps the box indexes
    // equal to the base's place indexes.
    for (std::size_t index = 0; index < numberOfDigits; ++index)
        digitViews_.push_back(std::make_shared<DigitView>());
    setup();
}

void CodeInputView::setup() {
    stackView_->setAxis(LayoutAxis::vertical);
    stackView_->setDistribution(StackView::Distribution::fill);
    digitsStack_->setAxis(LayoutAxis::horizontal);
    digitsStack_->setDistribution(StackView::Distribution::fillEqually);
    digitsStack_->setSpacing(16);
    for (const auto& box : digitViews_)
        digitsStack_->addArrangedSubview(box);

    stackView_->addArrangedSubview(textField());
    stackView_->addArrangedSubview(digitsStack_);
    addSubview(stackView_);
    layout::activate(layout::edges(*stackView_, *this));
    layout::activate({
        textField()->heightAnchor().equalToConstant(1),
        heightAnchor().equalToConstant(height),
    });
}

void CodeInputView::showDigit(std::size_t index, int value) {
    // The index is not checked here: the base passes only indexes below `numberOfDigits`, which is
    // also the number of boxes.
    digitViews_[index]->digitLabel()->setText(std::to_string(value));
}

void CodeInputView::hideDigit(std::size_t index) {
    digitViews_[index]->digitLabel()->setText("");
}

} // namespace tessaline

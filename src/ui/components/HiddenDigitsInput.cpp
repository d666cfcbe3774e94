/*
 * A row of circles stands in for the typed digits, with a message line below, all stacked under a
 * text field squeezed to one point. `create` constructs the views first and calls `link()`
 * afterwards. From then on `showDigit` and `hideDigit` fill and clear circles by index, and no
 * separate flag records this: a circle's background colour is its state. Messages go through
 * `setMessage`, which also remembers the latest hint so that `becomeFirstResponder` can bring it
 * back.
 */
#include "ui/components/HiddenDigitsInput.hpp"

#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;
using platform::ui::Color;
using platform::ui::LayoutAxis;
using platform::ui::StackView;

// Circles ------------------------------------------------------------------------------------

HiddenDigitsInput::HiddenDigitView::HiddenDigitView() : digitView_(platform::ui::View::create()) {
    digitView_->setBackgroundColor(Color::clear());
    addSubview(digitView_);
    // Only the centre is tied to the outer view, so the row can stretch each place equally while
    // the circle inside keeps its fixed size.
    layout::activate(layout::center(*digitView_, *this));
    layout::activate({
        digitView_->heightAnchor().equalToConstant(height),
        digitView_->widthAnchor().equalTo(digitView_->heightAnchor()),
    });
}

const Color& HiddenDigitsInput::HiddenDigitView::fillColor() {
    return Palette::greyishBrown();
}

bool HiddenDigitsInput::HiddenDigitView::isFilled() const {
    // The state is read back from the colour, so `setFilled` and this comparison must go on using
    // the same `fillColor()`.
    return digitView_->backgroundColor() == fillColor();
}

void HiddenDigitsInput::HiddenDigitView::setFilled(bool filled) {
    digitView_->setBackgroundColor(filled ? fillColor() : Color::clear());
}

void HiddenDigitsInput::HiddenDigitView::applyBorder() {
    auto& layer = digitView_->layer();
    layer.setBorderColor(fillColor());
    layer.setBorderWidth(1);
    // Half the side, 7.5 of 15, turns the square view into a full circle.
    layer.setCornerRadius(height / 2);
}

void HiddenDigitsInput::HiddenDigitView::layoutSubviews() {
    applyBorder();
}

std::vector<std::string> HiddenDigitsInput::HiddenDigitView::debugAttributes() const {
    return {isFilled() ? "filled" : "empty"};
}

// The input ----------------------------------------------------------------------------------

std::shared_ptr<HiddenDigitsInput> HiddenDigitsInput::create(Style style,
                                                             std::size_t numberOfDigits) {
    auto input = std::make_shared<HiddenDigitsInput>(Token{}, style, numberOfDigits);
    // Called here and not in the constructor: until `make_shared` returns, no shared pointer owns
    // the object, so `shared_from_this` or `weak_from_this` could not work there.
    input->link();
    return input;
}

double HiddenDigitsInput::rowHeight(Style style) {
    return style == Style::small ? 61 : 122;
}

HiddenDigitsInput::HiddenDigitsInput(Token, Style style, std::size_t numberOfDigits)
    : DigitEntryInput(numberOfDigits), style_(style),
      messageLabel_(Label::create(Label::Style::hint)),
      messageContainer_(platform::ui::View::create()), stackView_(StackView::create()),
      digitsStack_(StackView::create()) {
    // The circles must exist before `setup`, which adds them to the row in this order; index 0 is
    // the leftmost.
    for (std::size_t index = 0; index < numberOfDigits; ++index)
        digitViews_.push_back(std::make_shared<HiddenDigitView>());
    setup(style);
    messageContainer_->setHidden(true);
}

void HiddenDigitsInput::setup(Style style) {
    messageLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    messageContainer_->addSubview(messageLabel_);
    // The container's height comes from the label plus 64 points of margin, so hiding the
    // container hides the margins along with the text.
    layout::activate({
        messageLabel_->topAnchor().equalTo(messageContainer_->topAnchor(), 32),
        messageLabel_->bottomAnchor().equalTo(messageContainer_->bottomAnchor(), -32),
        messageLabel_->leftAnchor().equalTo(messageContainer_->leftAnchor()),
        messageLabel_->rightAnchor().equalTo(messageContainer_->rightAnchor()),
    });

    digitsStack_->setAxis(LayoutAxis::horizontal);
    digitsStack_->setDistribution(StackView::Distribution::fillEqually);
    for (const auto& circle : digitViews_)
        digitsStack_->addArrangedSubview(circle);

    stackView_->setAxis(LayoutAxis::vertical);
    stackView_->setDistribution(StackView::Distribution::fill);
    stackView_->addArrangedSubview(textField());
    stackView_->addArrangedSubview(digitsStack_);
    stackView_->addArrangedSubview(messageContainer_);
    addSubview(stackView_);
    layout::activate(layout::edges(*stackView_, *this));
    layout::activate({
        textField()->heightAnchor().equalToConstant(1),
        digitsStack_->heightAnchor().equalToConstant(rowHeight(style)),
    });
}

void HiddenDigitsInput::setMessage(std::optional<InputMessage> message) {
    if (!message) {
        messageLabel_->setTextColor(Color::black()); // a platform label's default
        messageLabel_->setText("");
    } else if (message->kind() == InputMessage::Kind::hint) {
        messageLabel_->setTextColor(Palette::greyishBrown());
        messageLabel_->setText(message->message());
        // The one place where the stored hint changes. After hint A and error B, the line shows B
        // while A is still stored; passing none blanks the line but does not forget A.
        message_ = message->message();
    } else {
        messageLabel_->setTextColor(Palette::lipstick());
        messageLabel_->setText(message->message());
    }
    // Reached on every path, so even an empty message reveals the line.
    messageContainer_->setHidden(false);
}

void HiddenDigitsInput::hideMessage() {
    messageContainer_->setHidden(true);
}

bool HiddenDigitsInput::becomeFirstResponder() {
    // Goes through `setMessage`, so it also reveals a line that `hideMessage` hid. With no hint
    // stored, an error on display stays.
    if (message_)
        setMessage(InputMessage::hint(*message_));
    return DigitEntryInput::becomeFirstResponder();
}

void HiddenDigitsInput::layoutSubviews() {
    for (const auto& circle : digitViews_)
        circle->applyBorder();
}

void HiddenDigitsInput::showDigit(std::size_t index, int /*value*/) {
    // The index is not checked here and must be below the number of digits given to `create`.
    digitViews_[index]->setFilled(true);
}

void HiddenDigitsInput::hideDigit(std::size_t index) {
    digitViews_[index]->setFilled(false);
}

} // namespace tessaline

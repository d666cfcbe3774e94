/*
 * Turns keyboard edits and keypad presses into a list of digits, which is the real content of the
 * input. Both sources end in `setDigit` or `deleteDigit`, which update the list and the drawn
 * place, report the text and then let `changed` validate it. The hidden field serves for focus and
 * as a source of edits; its own text is never read here.
 */
#include "ui/components/DigitEntryInput.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/Keyboard.hpp>

#include <algorithm>

namespace tessaline::detail {

using platform::ui::TextField;

namespace {
// Secure, so that the digits it collects never show; nothing reads them.
platform::ui::TextFieldPtr makeHiddenField() {
    auto field = TextField::create();
    field->setTextColor(platform::ui::Color::clear());
    field->setHidden(true);
    field->setKeyboardType(platform::ui::KeyboardType::decimalPad);
    field->setReturnKeyType(platform::ui::ReturnKeyType::done);
    field->setSecureTextEntry(true);
    return field;
}

// True for an empty text too, so the caller deals with that case first. Any byte of a non-ASCII
// character fails the range test.
bool isAsciiDigits(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

DigitEntryInput::DigitEntryInput(std::size_t numberOfDigits)
    : BasicInput(makeHiddenField()), numberOfDigits_(numberOfDigits) {}

void DigitEntryInput::link() {
    // The action holds the input weakly, since the input holds the recogniser and a strong pointer
    // would keep the input alive through it.
    std::weak_ptr<DigitEntryInput> weak =
        std::static_pointer_cast<DigitEntryInput>(shared_from_this());
    auto tap = platform::ui::TapGestureRecognizer::create();
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto input = weak.lock())
            input->becomeFirstResponder();
    });
    addGestureRecognizer(tap);
    textField()->setDelegate(weak);
}

std::optional<std::string> DigitEntryInput::text() const {
    std::string joined;
    for (int digit : digits_)
        joined += std::to_string(digit);
    return joined;
}

void DigitEntryInput::setText(std::optional<std::string> /*text*/) {}

void DigitEntryInput::setDigit(int value) {
    if (digits_.size() >= numberOfDigits_)
        return;
    // The size before the push is the index of the next free place: with two digits entered, the
    // third is shown at index 2.
    showDigit(digits_.size(), value);
    digits_.push_back(value);
    // The text goes out before the validity, so an owner that stores both already has the new text
    // when the validity arrives.
    if (auto owner = delegate())
        owner->inputValueChanged(*this, *text());
    changed();
}

void DigitEntryInput::deleteDigit() {
    if (digits_.empty())
        return;
    digits_.pop_back();
    // After the pop, the size is the index of the place just freed: three digits become two, and
    // place 2 is emptied.
    hideDigit(digits_.size());
    if (auto owner = delegate())
        owner->inputValueChanged(*this, *text());
    changed();
}

void DigitEntryInput::changed() {
    auto rule = validator();
    // Without a validator the test stops at `rule` and the input counts as invalid.
    setIsValid(rule && rule->validate(*text()));
    if (auto owner = delegate())
        owner->inputValidationStatusChanged(*this, isValid());
}

void DigitEntryInput::clear() {
    digits_.clear();
    for (std::size_t index = 0; index < numberOfDigits_; ++index)
        hideDigit(index);
    textField()->setText("");
}

bool DigitEntryInput::becomeFirstResponder() {
    return textField()->becomeFirstResponder();
}

bool DigitEntryInput::resignFirstResponder() {
    return textField()->resignFirstResponder();
}

void DigitEntryInput::setCustomNumericKeyboard(
    std::shared_ptr<NumericKeyboard> keyboard,
    std::weak_ptr<NumericKeyboardDoneKeyHandler> handler) {
    setDoneKeyHandler(std::move(handler));
    auto self = std::static_pointer_cast<DigitEntryInput>(shared_from_this());
    if (keyboard)
        keyboard->setDelegate(self);
    // Only one keyboard drives the digits: the keypad when there is one, else the system's
    // through the field.
    textField()->setDelegate(keyboard ? std::weak_ptr<DigitEntryInput>() : self);
    // The keypad is moved away here, so this has to follow the lines that still test or use it. A
    // null keypad clears the field's input view.
    textField()->setInputView(std::move(keyboard));
}

void DigitEntryInput::doneKeyPressed() {
    forwardDoneKey();
}

bool DigitEntryInput::implements(Operation operation) const {
    return operation == Operation::shouldChangeCharacters;
}

bool DigitEntryInput::textFieldShouldChangeCharacters(platform::ui::TextField& /*field*/,
                                                      platform::UTF16Range /*range*/,
                                                      const std::string& replacement) {
    // Deletion takes the last digit whatever range was edited, because the range is ignored.
    if (replacement.empty()) {
        deleteDigit();
        return false;
    }
    if (!isAsciiDigits(replacement))
        return false;
    if (replacement.size() == 1) {
        setDigit(replacement[0] - '0');
        return true;
    }
    // A paste or a code the system fills in: each digit as if typed, while places remain.
    for (char c : replacement) {
        // With six places and four digits entered, pasting "1234" enters 1 and 2 and stops. Each
        // entered digit sends its own text and validity reports.
        if (digits_.size() >= numberOfDigits_)
            break;
        setDigit(c - '0');
    }
    return false;
}

} // namespace tessaline::detail

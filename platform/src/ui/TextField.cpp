/*
 * Edits a line of text together with a selection counted in UTF-16 units. Typing and deleting go
 * through replace, which asks the delegate, changes the text, moves the cursor and sends
 * editingChanged; clear does the same with its own question. setText asks and reports nothing.
 * Questions the delegate does not implement count as a yes.
 */
#include "tessaline/platform/ui/TextField.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

namespace {

UTF16Range clamped(UTF16Range range, std::size_t length) {
    // The location is limited first, so the subtraction cannot go below zero. For a length of 5,
    // {3, 10} becomes {3, 2} and {8, 1} becomes {5, 0}.
    const std::size_t location = std::min(range.location, length);
    return {location, std::min(range.length, length - location)};
}

} // namespace

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
}

void TextField::setSelectedRange(UTF16Range range) {
    selection_ = clamped(range, utf16Length(text_));
}

bool TextField::asks(TextFieldDelegate::Operation operation) const {
    auto delegate = delegate_.lock();
    // False as well once the delegate is gone, so callers test this before they go through
    // delegate().
    return delegate && delegate->implements(operation);
}

bool TextField::replace(UTF16Range range, const std::string& replacement) {
    // Keeps the field alive while the delegate and the action handlers run.
    auto keep = weak_from_this().lock();
    range = clamped(range, utf16Length(text_));
    if (asks(TextFieldDelegate::Operation::shouldChangeCharacters) &&
        !delegate()->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    // The delegate may have changed the text while asked: the range stays within it.
    range = clamped(range, utf16Length(text_));
    text_ = replacingCharacters(text_, range, replacement);
    // The cursor lands behind the new text: replacing {1, 3} of "hello" with "ey" gives "heyo" and
    // a cursor at 3.
    selection_ = clamped({range.location + utf16Length(replacement), 0}, utf16Length(text_));
    sendActions(ControlEvent::editingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    return replace(selection_, text);
}

bool TextField::deleteBackward() {
    if (text_.empty())
        return false;
    if (selection_.length > 0)
        return replace(selection_, "");
    const std::size_t cursor = selection_.location;
    if (cursor == 0)
        return false;
    // The whole user-perceived character before the cursor goes, however many units it has.
    std::size_t start = 0;
    // Stops at the character that reaches the cursor. For a letter followed by a character of two
    // units and a cursor at 3, the letter ends at 1, so start is 1 and {1, 2} is removed.
    for (const auto& character : characters(text_)) {
        const std::size_t end = start + utf16Length(character);
        if (end >= cursor)
            break;
        start = end;
    }
    return replace({start, cursor - start}, "");
}

bool TextField::clear() {
    // The clear button shows only while there is text.
    if (text_.empty())
        return false;
    auto keep = weak_from_this().lock();
    if (asks(TextFieldDelegate::Operation::shouldClear) && !delegate()->textFieldShouldClear(*this))
        return false;
    text_.clear();
    selection_ = {};
    sendActions(ControlEvent::editingChanged);
    return true;
}

bool TextField::returnKey() {
    auto keep = weak_from_this().lock();
    return !asks(TextFieldDelegate::Operation::shouldReturn) ||
           delegate()->textFieldShouldReturn(*this);
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::shouldBecomeFirstResponder() {
    return !asks(TextFieldDelegate::Operation::shouldBeginEditing) ||
           delegate()->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldResignFirstResponder() {
    return !asks(TextFieldDelegate::Operation::shouldEndEditing) ||
           delegate()->textFieldShouldEndEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    if (asks(TextFieldDelegate::Operation::didBeginEditing))
        delegate()->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    if (asks(TextFieldDelegate::Operation::didEndEditing))
        delegate()->textFieldDidEndEditing(*this);
}

std::optional<std::string> TextField::debugText() const {
    if (text_.empty())
        return std::nullopt;
    if (!secure_)
        return text_;
    // One bullet for each character and not for each byte or unit, so the dump shows the length of
    // a secure text but not its content.
    std::string bullets;
    for (std::size_t i = characterCount(text_); i > 0; --i)
        bullets += "\u2022";
    return bullets;
}

std::vector<std::string> TextField::debugAttributes() const {
    auto attributes = Control::debugAttributes();
    if (secure_)
        attributes.push_back("secure");
    if (text_.empty() && placeholder_)
        attributes.push_back("placeholder=" + placeholder_->displayText());
    if (isFirstResponder())
        attributes.push_back("first responder");
    return attributes;
}

} // namespace tessaline::platform::ui

/*
 * Plays a person using the app's screens through driver_: it finds views by the text they show,
 * then taps, fills or types into them, and reports by a bool whether that worked. Most actions
 * first narrow the matches to views in the window's front layer, so a view covered by another
 * layer is passed over. Text entry builds on three helpers: fieldNamed finds the field, empty
 * clears it, and type sends the characters one by one, turning to pressKey for digits the driver
 * does not take. A false result can come after part of the work is done, with a field already
 * cleared or half typed.
 */
#include "Buyer.hpp"

#include "DigitEntry.hpp"
#include "Digits.hpp"

#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/TableViewCell.hpp>
#include <tessaline/platform/ui/Window.hpp>

#include <algorithm>
#include <string>

namespace host {

using namespace tessaline;
using platform::ui::View;
using platform::ui::ViewPtr;

namespace {

// The views a person reads a text from.
bool isText(const View& view) {
    return dynamic_cast<const platform::ui::Label*>(&view) ||
           dynamic_cast<const platform::ui::Button*>(&view);
}

// A view without text never matches, while an empty start matches every label or button that has
// text.
bool showsStart(const View& view, std::string_view start) {
    auto text = view.debugText();
    return isText(view) && text && text->starts_with(start);
}

// A view that is in no window counts as not in front.
bool inFront(const View& view) {
    auto* window = view.window();
    auto* front = window ? window->frontLayer() : nullptr;
    return front && view.isDescendant(*front);
}

} // namespace

bool Buyer::sees(std::string_view text) const {
    return !driver_.findByText(std::string(text)).empty();
}

bool Buyer::seesStart(std::string_view start) const {
    return !driver_.findAll([&](const View& view) { return showsStart(view, start); }).empty();
}

// Stricter than tapButton, which does not ask isReachableByTouch itself and leaves the outcome to
// the driver's tap.
bool Buyer::canTap(std::string_view title) const {
    for (auto& button : driver_.findAll<platform::ui::Button>())
        if (button->debugText() == title && button->isEnabled() && button->isReachableByTouch() &&
            inFront(*button))
            return true;
    return false;
}

std::optional<std::string> Buyer::alertMessage() const {
    auto alert = driver_.visibleAlert();
    return alert ? alert->message() : std::nullopt;
}

// Goes through the matches from last to first and taps only the first that qualifies; if that tap
// fails, earlier matches are not tried.
bool Buyer::tapButton(std::string_view title) {
    auto buttons = driver_.findAll<platform::ui::Button>();
    for (auto at = buttons.rbegin(); at != buttons.rend(); ++at) {
        auto& button = **at;
        if (button.debugText() == title && button.isEnabled() && inFront(button))
            return driver_.tap(button);
    }
    return false;
}

bool Buyer::tapText(std::string_view start) {
    auto found = driver_.findAll([&](const View& view) { return showsStart(view, start); });
    for (auto at = found.rbegin(); at != found.rend(); ++at)
        if (inFront(**at))
            return tapWhereTouchable(**at);
    return false;
}

bool Buyer::tapRow(std::string_view start) {
    auto found = driver_.findAll([&](const View& view) { return showsStart(view, start); });
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        if (!inFront(**at))
            continue;
        // Climbs from the text to the nearest enclosing cell. A match outside any cell is skipped
        // and the search goes on with the one before it.
        for (View* view = at->get(); view; view = view->superview())
            if (dynamic_cast<platform::ui::TableViewCell*>(view))
                return driver_.tap(*view);
    }
    return false;
}

bool Buyer::tapClose() {
    auto bar = driver_.navigationBar();
    auto* item = bar && inFront(*bar) ? bar->topItem() : nullptr;
    if (!item || !item->leftBarButtonItem())
        return false;
    auto& close = *item->leftBarButtonItem();
    // The left item counts as a close button only by its image, so one with another image or none
    // is left untapped.
    if (!close.image() || close.image()->name() != "icoClose")
        return false;
    return driver_.tap(close);
}

bool Buyer::tapAlert(std::string_view action) {
    return driver_.tapAlertAction(std::string(action));
}

bool Buyer::fill(std::string_view field, std::string_view text) {
    auto input = fieldNamed(field);
    if (!input || !input->isEnabled() || !inFront(*input))
        return false;
    // Text already in place counts as filled, also when the field added separators: "123.456"
    // satisfies "123456". Without the check for digits, an empty text would match a field holding
    // only letters, and it would not be cleared.
    if (input->text() == text || (!digitsOf(text).empty() && digitsOf(input->text()) == text))
        return true;
    if (driver_.firstResponder() != input && !driver_.tap(*input))
        return false;
    // A tap can succeed without moving the focus, and the keys that follow would then go to
    // another field.
    if (driver_.firstResponder() != input)
        return false;
    if (!empty(*input))
        return false;
    // A digits-only keyboard takes the digits; the field writes its own separators.
    using platform::ui::KeyboardType;
    switch (input->keyboardType()) {
    case KeyboardType::numberPad:
    case KeyboardType::phonePad:
    case KeyboardType::decimalPad:
        return type(digitsOf(text));
    default:
        return type(text);
    }
}

bool Buyer::enterDigits(std::string_view digits) {
    auto entries = driver_.findAll(isDigitEntry);
    if (entries.empty() || !inFront(*entries.back()))
        return false;
    auto& entry = *entries.back();
    auto focused = [&] {
        auto field = driver_.firstResponder();
        return field && field->isDescendant(entry);
    };
    // The tap's result is ignored because the focus check after it decides.
    if (!focused())
        driver_.tap(entry);
    if (!focused())
        return false;
    // The boxes keep a code the server refused: delete it first.
    for (auto shown = digitsShown(entry); shown > 0; --shown)
        if (!driver_.backspace() && !pressKey("image=icon_keyboard_back"))
            return false;
    // Counts again, since a delete that reports success may still leave a box filled.
    return digitsShown(entry) == 0 && type(digits);
}

std::size_t Buyer::digitsShown(const View& entry) const {
    return std::size_t(std::ranges::count(digitBoxes(driver_, entry), true));
}

bool Buyer::empty(platform::ui::TextField& field) {
    while (field.hasText()) {
        const auto before = field.text();
        if (!driver_.backspace() && !pressKey("image=icon_keyboard_back"))
            return false;
        // A delete that changes nothing ends the attempt; otherwise the loop would never finish.
        if (field.text() == before)
            return false;
    }
    return true;
}

platform::ui::TextFieldPtr Buyer::fieldNamed(std::string_view field) const {
    // A title over the field: the field is in the nearest view around the title that has one.
    for (auto& title : driver_.findByText(std::string(field))) {
        for (View* around = title->superview(); around; around = around->superview()) {
            platform::ui::TextFieldPtr inside;
            // No break here: when several fields share the view, the last one found wins.
            for (auto& candidate : driver_.findAll<platform::ui::TextField>())
                if (candidate->isDescendant(*around))
                    inside = candidate;
            if (inside)
                return inside;
        }
    }
    // Placeholders are tried only when no title shares an ancestor with a field.
    for (auto& candidate : driver_.findAll<platform::ui::TextField>()) {
        const auto& placeholder = candidate->attributedPlaceholder();
        if (placeholder && placeholder->displayText() == field)
            return candidate;
    }
    return nullptr;
}

bool Buyer::type(std::string_view text) {
    for (char c : text) {
        const std::string key(1, c);
        if (driver_.type(key))
            continue;
        if (!isDigit(c) || !pressKey(key))
            return false;
    }
    return true;
}

// The face is compared with the button's text and with its debug attributes, so "5" and
// "image=icon_keyboard_back" both work.
bool Buyer::pressKey(std::string_view face) {
    // The kit's own keypad: a digit key shows its digit, the others their image.
    for (auto& button : driver_.findAll<platform::ui::Button>()) {
        if (button->typeName() != "KeyboardButton")
            continue;
        const auto facts = button->debugAttributes();
        if (button->debugText() == face || std::ranges::find(facts, face) != facts.end())
            return driver_.tap(*button);
    }
    return false;
}

bool Buyer::tapWhereTouchable(View& view) {
    // A view that takes no touches lets them through to the view under it; a screen that takes
    // none (while it slides in or out) is not there yet.
    View* target = &view;
    for (View* around = &view; around; around = around->superview())
        if (!around->isUserInteractionEnabled()) {
            if (around->viewController())
                return false;
            // The climb continues to the root, so the outermost view that refuses touches decides:
            // its parent gets the tap. If that view has no parent, target is null and nothing is
            // tapped.
            target = around->superview();
        }
    return target && driver_.tap(*target);
}

} // namespace host

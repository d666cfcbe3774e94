#pragma once

// The buyer: reads the payment sheet as a person would (texts, fields, buttons) and acts on it
// through the UI driver. Each action answers whether it could be done now; one that cannot (the
// screen is not there yet, the button is disabled, a transition still runs) changes nothing and
// is asked again later.

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class Buyer {
public:
    // Reading.
    /// Whether a label or button shows exactly this text.
    bool sees(std::string_view text) const;
    /// Whether a label or button shows a text that starts so.
    bool seesStart(std::string_view start) const;
    /// Whether a button with this title shows, enabled and in front.
    bool canTap(std::string_view title) const;
    /// The message of the alert in front, or none.
    std::optional<std::string> alertMessage() const;

    // Acting.
    /// Taps the frontmost enabled button with this title.
    bool tapButton(std::string_view title);
    /// Taps the frontmost text that starts so (a row, a card, a link in a label) where a finger
    /// would: the part of the screen under it that takes touches.
    bool tapText(std::string_view start);
    /// Taps the table row that shows a text starting so.
    bool tapRow(std::string_view start);
    /// Taps the sheet's close button.
    bool tapClose();
    /// Taps the action of the alert in front.
    bool tapAlert(std::string_view action);
    /// Types into the field under the title `field` (or whose placeholder it is): taps it,
    /// empties it and types `text`, digits on whichever keyboard shows. A field that already
    /// holds the text (or its digits) is left as it is.
    bool fill(std::string_view field, std::string_view text);
    /// Types digits into the digit entry in front (a code's boxes, a password's), focusing it
    /// first and deleting what it held.
    bool enterDigits(std::string_view digits);

private:
    tessaline::platform::ui::TextFieldPtr fieldNamed(std::string_view field) const;
    /// Types each character on the system keyboard, or a digit on the kit's keypad.
    bool type(std::string_view text);
    /// Deletes the focused field's text, on whichever keyboard shows.
    bool empty(tessaline::platform::ui::TextField& field);
    /// How many digits a digit entry's boxes show.
    std::size_t digitsShown(const tessaline::platform::ui::View& entry) const;
    /// Taps the key of the kit's keypad that shows this digit or fact ("image=...").
    bool pressKey(std::string_view face);
    bool tapWhereTouchable(tessaline::platform::ui::View& view);

    tessaline::testing::UIDriver driver_;
};

} // namespace host

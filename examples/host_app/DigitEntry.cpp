/*
 * Recognizes the kit's digit entries by their type names and tells which of their boxes are
 * filled, without giving out the digits themselves. The check on a view goes by the same names as
 * the check on a bare type name, so live views and lines of a text dump are judged alike.
 */
#include "DigitEntry.hpp"

#include <algorithm>
#include <string>

namespace host {

using tessaline::platform::ui::View;

bool isDigitEntryType(std::string_view typeName) {
    return typeName == "CodeInputView" || typeName == "HiddenDigitsInput";
}

bool isDigitEntry(const View& view) {
    return isDigitEntryType(view.typeName());
}

std::vector<bool> digitBoxes(const tessaline::testing::UIDriver& driver, const View& entry) {
    // A code's box holds a label with the digit; a password's box says whether it is filled.
    std::vector<bool> boxes;
    // A box must come before its label here, since the label settles the last box pushed: a
    // DigitView whose label shows "4", then one with an empty label, give {true, false}.
    for (auto& view : driver.findAll([&](const View& v) { return v.isDescendant(entry); })) {
        const auto type = view->typeName();
        if (type == "HiddenDigitView") {
            const auto facts = view->debugAttributes();
            boxes.push_back(std::ranges::find(facts, "filled") != facts.end());
        } else if (type == "DigitView") {
            boxes.push_back(false);
        } else if (type == "Label" && view->superview() &&
                   view->superview()->typeName() == "DigitView" && !boxes.empty()) {
            boxes.back() = !view->debugText().value_or("").empty();
        }
    }
    return boxes;
}

} // namespace host

#pragma once

// The kit's digit entries: a row of boxes over a field that does not show (the SMS code's, a
// password's). The buyer types into them and the printer shows them, by their boxes alone.

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <string_view>
#include <vector>

namespace host {

/// Whether a view of this type name (as View::typeName() and the dump give it) is one.
bool isDigitEntryType(std::string_view typeName);
bool isDigitEntry(const tessaline::platform::ui::View& view);

/// Whether each visible box of the entry shows a digit, in order.
std::vector<bool> digitBoxes(const tessaline::testing::UIDriver& driver,
                             const tessaline::platform::ui::View& entry);

} // namespace host

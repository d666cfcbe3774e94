/*
 * Replaces a label's whole attributed text with one built from a plain string.
 */
#include "tessaline/platform/ui/Label.hpp"

namespace tessaline::platform::ui {

void Label::setText(std::string text) {
    attributedText_ = AttributedString(std::move(text));
}

} // namespace tessaline::platform::ui

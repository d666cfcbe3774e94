#include "platform/ui/Label.hpp"

namespace platform::ui {

void Label::setText(std::string text) {
    attributedText_ = AttributedString(std::move(text));
}

} // namespace platform::ui

/*
 * Fits the toolbar to the main screen's width at its present origin, and lists its items'
 * descriptions for debugging, leaving out null items and flexible spaces.
 */
#include "tessaline/platform/ui/Toolbar.hpp"

#include "tessaline/platform/ui/Screen.hpp"

namespace tessaline::platform::ui {

void Toolbar::sizeToFit() {
    setFrame(Rect(frame().origin, {Screen::main().bounds().width(), height}));
}

std::vector<std::string> Toolbar::debugAttributes() const {
    std::vector<std::string> attributes;
    for (const auto& item : items_)
        if (item && !item->isFlexibleSpace())
            attributes.push_back(item->description());
    return attributes;
}

} // namespace tessaline::platform::ui

#pragma once

// Screens named by a title line in their views, so that what the window shows can be read back
// from the UI driver's dump as a list of screens.

#include "support/SheetTestSupport.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Label.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace tessaline::sheettest {

/// Gives the screen a title line ("Tela " and a name) in its view.
inline void nameScreen(ScreenCoordinator& screen, const std::string& title) {
    auto label = platform::ui::Label::create();
    label->setText("Tela " + title);
    screen.rootViewController()->view()->addSubview(label);
}

/// The names of the screens that the window shows, back to front.
inline std::vector<std::string> shownScreens() {
    std::vector<std::string> names;
    std::istringstream dump(tessaline::testing::UIDriver().dump());
    const std::string prefix = "Label \"Tela ";
    for (std::string line; std::getline(dump, line);)
        if (auto at = line.find_first_not_of(' ');
            at != std::string::npos && line.compare(at, prefix.size(), prefix) == 0) {
            const auto from = at + prefix.size();
            names.push_back(line.substr(from, line.find('"', from) - from));
        }
    return names;
}

} // namespace tessaline::sheettest

/*
 * Holds one shared Screen, reset in place so references stay valid.
 */
#include "tessaline/platform/ui/Screen.hpp"

namespace tessaline::platform::ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::resetState() {
    *this = Screen();
}

} // namespace tessaline::platform::ui

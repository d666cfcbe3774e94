#include "platform/ui/Screen.hpp"

namespace platform::ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::resetForTesting() {
    *this = Screen();
}

} // namespace platform::ui

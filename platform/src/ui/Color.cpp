/*
 * Writes a colour as rgba text, with red, green and blue scaled to 255 and alpha left as a
 * fraction.
 */
#include "tessaline/platform/ui/Color.hpp"

#include <fmt/format.h>

#include <cmath>

namespace tessaline::platform::ui {

std::string Color::description() const {
    // Halves round away from zero, so 0.5 gives 127.5 and then 128.
    auto byte = [](double component) { return int(std::lround(component * 255)); };
    return fmt::format("rgba({},{},{},{:g})", byte(red_), byte(green_), byte(blue_), alpha_);
}

} // namespace tessaline::platform::ui

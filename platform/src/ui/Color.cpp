#include "platform/ui/Color.hpp"

#include <fmt/format.h>

#include <cmath>

namespace platform::ui {

std::string Color::description() const {
    auto byte = [](double component) { return int(std::lround(component * 255)); };
    return fmt::format("rgba({},{},{},{:g})", byte(red_), byte(green_), byte(blue_), alpha_);
}

} // namespace platform::ui

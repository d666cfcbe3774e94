/*
 * Sorts the main screen into a size class by exact width, reading the bounds afresh on each call.
 */
#include "ui/style/Device.hpp"

#include <tessaline/platform/ui/Screen.hpp>

namespace tessaline {

Device::Size Device::size() {
    auto bounds = platform::ui::Screen::main().bounds();
    if (bounds.width() == 320)
        return bounds.height() == 480 ? Size::verySmall : Size::small;
    if (bounds.width() == 375)
        return Size::normal;
    return Size::plus;
}

} // namespace tessaline

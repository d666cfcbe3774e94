#pragma once

namespace tessaline {

/// The device's screen size class, which picks the larger spacings.
struct Device {
    enum class Size { verySmall, small, normal, plus };

    /// The class of the main screen's bounds as they are now: 320 wide is verySmall when 480
    /// high, else small; 375 wide is normal; any other width, larger or smaller, is plus.
    static Size size();
};

} // namespace tessaline

#pragma once

namespace tessaline {

/// The kit's spacings in points. Those that depend on the screen's size class (Device::size)
/// are worked out at their own first read and then kept, whatever the screen does later.
struct Margin {
    /// 16, 16, 24 or 32 for a verySmall, small, normal or plus screen.
    static double horizontal();
    static double verticalSmall();

    /// Vertical spacings of the full-screen layouts.
    struct FullScreen {
        /// 8, 8, 16 or 24 by size class.
        static double verticalNormal();
        /// 16, 16, 24 or 32 by size class.
        static double verticalLarge();
        /// 24, 24, 32 or 40 by size class.
        static double verticalVeryLarge();
        static double navSize();
    };

    /// Vertical spacings of the reduced-height layouts.
    struct Reduced {
        static double verticalNormal();
        static double verticalLarge();
        static double verticalVeryLarge();
    };

    /// Forgets the spacings worked out so far, so the next reads look at the screen again.
    static void resetForTesting();
};

} // namespace tessaline

#pragma once

#include <tessaline/platform/ui/Color.hpp>

namespace tessaline {

/// The kit's named colours. Each is made once, at its first read.
struct Palette {
    /// The accent: titles, tints and buttons.
    static const platform::ui::Color& cerise();
    /// Body text.
    static const platform::ui::Color& greyishBrown();
    static const platform::ui::Color& fadedGreyishBrown();
    static const platform::ui::Color& greyish();
    static const platform::ui::Color& fadedCerise();
    static const platform::ui::Color& lightGrey();
    /// Errors.
    static const platform::ui::Color& lipstick();
    static const platform::ui::Color& whiteTwo();
    static const platform::ui::Color& fadedLightGrey();
};

} // namespace tessaline

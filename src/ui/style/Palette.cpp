/*
 * Builds colours from channel values of 0 to 255 and an alpha of 0 to 1. Each getter keeps its
 * colour in a function-local static, so threads racing for the first read still get one object,
 * and callers may hold the returned reference while the program runs.
 */
#include "ui/style/Palette.hpp"

namespace tessaline {

namespace {
constexpr platform::ui::Color rgba(int red, int green, int blue, double alpha) {
    // The divisor is a double on purpose: integer division would turn 234 / 255 into 0.
    return platform::ui::Color(red / 255.0, green / 255.0, blue / 255.0, alpha);
}
} // namespace

const platform::ui::Color& Palette::cerise() {
    static const platform::ui::Color color = rgba(234, 44, 127, 1);
    return color;
}

const platform::ui::Color& Palette::greyishBrown() {
    static const platform::ui::Color color = rgba(76, 76, 76, 1);
    return color;
}

const platform::ui::Color& Palette::fadedGreyishBrown() {
    // Repeats the channels of greyishBrown with a lower alpha, so a change of shade belongs in
    // both.
    static const platform::ui::Color color = rgba(76, 76, 76, 0.8);
    return color;
}

const platform::ui::Color& Palette::greyish() {
    static const platform::ui::Color color = rgba(178, 178, 178, 1);
    return color;
}

const platform::ui::Color& Palette::fadedCerise() {
    static const platform::ui::Color color = rgba(234, 44, 127, 0.6);
    return color;
}

const platform::ui::Color& Palette::lightGrey() {
    static const platform::ui::Color color = rgba(229, 229, 229, 1);
    return color;
}

const platform::ui::Color& Palette::lipstick() {
    static const platform::ui::Color color = rgba(231, 34, 52, 1);
    return color;
}

const platform::ui::Color& Palette::whiteTwo() {
    static const platform::ui::Color color = rgba(244, 244, 244, 1);
    return color;
}

const platform::ui::Color& Palette::fadedLightGrey() {
    static const platform::ui::Color color = rgba(229, 229, 229, 0.5);
    return color;
}

} // namespace tessaline

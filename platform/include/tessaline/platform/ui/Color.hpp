#pragma once

#include <tessaline/platform/Export.hpp>

#include <string>

namespace tessaline::platform::ui {

/// An sRGB colour with components from 0 to 1.
class TESSALINE_PLATFORM_EXPORT Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
    /// A grey of the given white level.
    static constexpr Color white(double white, double alpha) {
        return Color(white, white, white, alpha);
    }

    static constexpr Color clear() { return Color(0, 0, 0, 0); }
    static constexpr Color white() { return Color(1, 1, 1, 1); }
    static constexpr Color black() { return Color(0, 0, 0, 1); }

    constexpr double red() const { return red_; }
    constexpr double green() const { return green_; }
    constexpr double blue() const { return blue_; }
    constexpr double alpha() const { return alpha_; }

    constexpr Color withAlphaComponent(double alpha) const {
        return Color(red_, green_, blue_, alpha);
    }

    constexpr bool operator==(const Color&) const = default;

    /// "rgba(234,44,127,1)": components on 0..255, alpha as given; for dumps and test messages.
    std::string description() const;

private:
    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 0;
};

} // namespace tessaline::platform::ui

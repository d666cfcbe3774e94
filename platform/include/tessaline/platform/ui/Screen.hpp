#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Geometry.hpp>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::ui {

/// The device's screen. Its bounds are the host's to set (and the tests'); 375 by 667 points
/// until set.
class TESSALINE_PLATFORM_EXPORT Screen {
public:
    static Screen& main();

    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds) { bounds_ = bounds; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

private:
    friend class tessaline::platform::TestHooks;
    void resetState();
    Screen() = default;
    Rect bounds_{0, 0, 375, 667};
    double scale_ = 2;
};

} // namespace tessaline::platform::ui

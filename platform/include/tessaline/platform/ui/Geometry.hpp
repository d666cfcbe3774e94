/*
 * Plain geometry values in doubles, compared member by member and exactly, so results that differ
 * only by rounding are unequal. Rect works out its edges from origin and size on each call and
 * bases its hit test on them.
 */
#pragma once

#include <tessaline/platform/Export.hpp>

#include <cmath>

namespace tessaline::platform::ui {

/// A point in points.
struct TESSALINE_PLATFORM_EXPORT Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct TESSALINE_PLATFORM_EXPORT Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct TESSALINE_PLATFORM_EXPORT Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point at, Size extent) : origin(at), size(extent) {}
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}, size{width, height} {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    // Not clamped: a negative width puts this edge left of minX().
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    /// Half-open, as the platform's: a point on the right or bottom edge is outside.
    bool contains(Point p) const {
        // With x 0 and width 10, 0 is inside and 10 is not, so rects side by side never share a
        // point. A zero or negative width or height contains nothing.
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool operator==(const Rect&) const = default;
};

struct TESSALINE_PLATFORM_EXPORT EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct TESSALINE_PLATFORM_EXPORT AffineTransform {
    // The defaults are the identity, which is why identity() can return {}.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    // The angle is in radians; a quarter turn takes (1, 0) to (0, 1), up to rounding.
    static AffineTransform rotation(double angle) {
        return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
    }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Exact: rotation by a full turn leaves a tiny sine and is not the identity.
    bool isIdentity() const { return *this == identity(); }
    bool operator==(const AffineTransform&) const = default;
};

} // namespace tessaline::platform::ui

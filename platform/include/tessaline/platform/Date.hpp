#pragma once

#include <tessaline/platform/Export.hpp>

#include <compare>

namespace tessaline::platform {

/// A moment in time, as seconds since 1970-01-01 00:00:00 UTC. `now()` reads the process clock.
class TESSALINE_PLATFORM_EXPORT Date {
public:
    /// Seconds between 1970-01-01 and the 2001-01-01 reference date.
    static constexpr double referenceOffset = 978'307'200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    static constexpr Date fromReferenceDate(double secondsSince2001) {
        return Date(secondsSince2001 + referenceOffset);
    }

    constexpr double timeIntervalSince1970() const { return seconds_; }
    constexpr double timeIntervalSinceReferenceDate() const { return seconds_ - referenceOffset; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};

} // namespace tessaline::platform

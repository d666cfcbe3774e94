#pragma once

#include <tessaline/platform/Export.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace tessaline::platform {

/// A random (version 4, RFC 4122 variant) UUID.
class TESSALINE_PLATFORM_EXPORT UUID {
public:
    /// A new random UUID, from the system's random source. Safe from any thread.
    UUID();

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    /// 36 characters: upper-case hex digits in groups 8-4-4-4-12 joined by "-".
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace tessaline::platform

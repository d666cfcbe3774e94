#pragma once

#include <tessaline/Export.hpp>

#include <optional>

namespace tessaline {

/// The logger's levels, ordered by their raw values. Reached as `ZembrioPayLogger::Level`.
enum class LogLevel : int { debug = 0, info = 1, warning = 2, error = 3 };

/// The level with this raw value, or none outside 0 to 3.
TESSALINE_EXPORT std::optional<LogLevel> logLevelFromRawValue(int rawValue);

constexpr int rawValue(LogLevel level) {
    return static_cast<int>(level);
}

} // namespace tessaline

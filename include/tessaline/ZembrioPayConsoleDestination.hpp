#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/LogDestination.hpp>

namespace tessaline {

/// Prints each line to the console unless its level is below the current level.
class TESSALINE_EXPORT ZembrioPayConsoleDestination : public LogDestination {
public:
    void log(const std::string& message, LogLevel messageLevel, LogLevel currentLevel) override;
};

} // namespace tessaline

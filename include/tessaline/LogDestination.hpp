#pragma once

#include <tessaline/Export.hpp>

#include <string>

#include <tessaline/LogLevel.hpp>

namespace tessaline {

/// Receives every formatted line and decides by level whether to emit it.
class TESSALINE_EXPORT LogDestination {
public:
    virtual ~LogDestination() = default;
    virtual void log(const std::string& message, LogLevel messageLevel, LogLevel currentLevel) = 0;
};

} // namespace tessaline

#pragma once

#include <tessaline/Export.hpp>

#include <string>

#include <tessaline/LogLevel.hpp>
#include <tessaline/platform/Date.hpp>

namespace tessaline {

/// Turns one log call into one text line.
class TESSALINE_EXPORT LogFormatter {
public:
    virtual ~LogFormatter() = default;
    virtual std::string format(LogLevel level, const std::string& message, const std::string& file,
                               const std::string& function, int line, platform::Date date) = 0;
};

} // namespace tessaline

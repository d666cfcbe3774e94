#pragma once

#include <tessaline/platform/Export.hpp>

#include <string>
#include <string_view>

namespace tessaline::platform {

/// The process console: standard output, or a capture buffer in tests. Safe from any thread.
class TESSALINE_PLATFORM_EXPORT Console {
public:
    /// Writes the text followed by a line feed.
    static void print(std::string_view line);

    /// Starts capturing: printed lines go to the buffer instead of standard output.
    static void beginCapture();
    /// Stops capturing and answers what was printed since beginCapture.
    static std::string endCapture();
    /// What was captured so far, without stopping.
    static std::string captured();
};

} // namespace tessaline::platform

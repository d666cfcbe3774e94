#pragma once

#include <tessaline/platform/Export.hpp>

namespace tessaline::platform::net {

/// How a session's tasks behave. Intervals are seconds of real time; a value that is not
/// positive falls back to the default.
struct TESSALINE_PLATFORM_EXPORT URLSessionConfiguration {
    /// How long a task may stay idle (connecting, or waiting for more data); the shorter of this
    /// and the request's own interval applies.
    double timeoutIntervalForRequest = 60;
    /// How long a whole task may take, from start to its last byte.
    double timeoutIntervalForResource = 30;

    static URLSessionConfiguration defaultConfiguration() { return {}; }
};

} // namespace tessaline::platform::net

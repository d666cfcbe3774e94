#pragma once

#include <tessaline/platform/Export.hpp>

#include <functional>
#include <string_view>

namespace tessaline::platform {

/// Stops the process: prints the message to standard error, then aborts.
[[noreturn]] TESSALINE_PLATFORM_EXPORT void fatal(std::string_view message = {});

/// Ends the process with the given status. Tests replace the exit to observe it.
[[noreturn]] TESSALINE_PLATFORM_EXPORT void exitProcess(int code);

/// Replaces what exitProcess does (nullptr restores std::exit). The handler must not return.
TESSALINE_PLATFORM_EXPORT void setExitHandler(std::function<void(int)> handler);

} // namespace tessaline::platform

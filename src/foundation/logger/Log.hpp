#pragma once

#include <tessaline/ZembrioPayLogger.hpp>

#include <source_location>
#include <string>

namespace tessaline {

/// The kit's own way to its shared logger. The logger has no lock: the kit uses it on the main
/// thread only.
inline ZembrioPayLogger& kitLog() {
    return ZembrioPayLogger::shared();
}

/// The shared logger back to the formatter, destination and level a new process starts with.
void resetLoggerForTesting();

/// For kit code that may run on any thread (stores, the analytics queue): on the main thread
/// the line is logged at once; from another thread it is logged on the main loop's next turn.
void logFromAnyThread(ZembrioPayLogger::Level level, std::string message,
                      std::source_location where = std::source_location::current());

} // namespace tessaline

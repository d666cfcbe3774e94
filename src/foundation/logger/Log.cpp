/*
 * Sends messages to the kit's logger on the main thread: at once when called there, otherwise
 * through the main loop.
 */
#include "foundation/logger/Log.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>

#include <utility>

namespace tessaline {

namespace {
void logNow(ZembrioPayLogger::Level level, const std::string& message,
            const std::source_location& where) {
    auto& log = kitLog();
    log.log(message, level, log.currentLevel(), where.file_name(), where.function_name(),
            static_cast<int>(where.line()), platform::Date::now());
}
} // namespace

void logFromAnyThread(ZembrioPayLogger::Level level, std::string message,
                      std::source_location where) {
    if (platform::isMainThread())
        return logNow(level, message, where);
    // The lambda owns the message because it may run after this call returns; the logged time is
    // when it runs.
    platform::MainLoop::main().async(
        [level, message = std::move(message), where] { logNow(level, message, where); });
}

} // namespace tessaline

/*
 * Ends the process, either by aborting with a message on stderr or by exiting after an optional,
 * replaceable handler has run.
 */
#include "tessaline/platform/Process.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tessaline::platform {

namespace {
std::mutex exitMutex;
std::function<void(int)>& exitHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void fatal(std::string_view message) {
    // The precision bounds the read, since a string_view need not be null-terminated.
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

void exitProcess(int code) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(exitMutex);
        // Copied so that the handler runs unlocked and may call setExitHandler itself.
        handler = exitHandler();
    }
    if (handler)
        handler(code);
    std::fflush(nullptr);
    std::exit(code);
}

void setExitHandler(std::function<void(int)> handler) {
    std::lock_guard lock(exitMutex);
    exitHandler() = std::move(handler);
}

} // namespace tessaline::platform

/*
 * Writes lines to standard output, or into a memory buffer while a capture is on. One mutex covers
 * the mode, the buffer and the writing, so lines printed by several threads do not mix.
 * beginCapture starts from an empty buffer, captured copies it midway, and endCapture hands it
 * over and turns printing back to standard output.
 */
#include "tessaline/platform/Console.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

namespace tessaline::platform {

namespace {
struct ConsoleState {
    std::mutex mutex;
    bool capturing = false;
    std::string buffer;
};
ConsoleState& state() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new ConsoleState();
    return *instance;
}
} // namespace

void Console::print(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.capturing) {
        s.buffer.append(line);
        s.buffer.push_back('\n');
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Without the flush, lines sent to a pipe or file would wait in stdio's buffer.
    std::fflush(stdout);
}

void Console::beginCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.capturing = true;
    s.buffer.clear();
}

std::string Console::endCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.capturing = false;
    return std::exchange(s.buffer, {});
}

std::string Console::captured() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.buffer;
}

} // namespace tessaline::platform

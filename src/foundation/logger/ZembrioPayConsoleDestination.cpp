/*
 * Prints a formatted line to the platform console unless its level ranks below the current one; an
 * equal level prints.
 */
#include <tessaline/ZembrioPayConsoleDestination.hpp>

#include <tessaline/platform/Console.hpp>

namespace tessaline {

void ZembrioPayConsoleDestination::log(const std::string& message, LogLevel messageLevel,
                                       LogLevel currentLevel) {
    if (rawValue(messageLevel) < rawValue(currentLevel))
        return;
    platform::Console::print(message);
}

} // namespace tessaline

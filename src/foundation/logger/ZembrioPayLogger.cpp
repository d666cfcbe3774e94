/*
 * Takes log messages, formats each one once and passes the text to the destinations in list order,
 * along with the message's level and the current one so that they can filter. One shared instance
 * serves the process, starting with the default formatter, a console destination and level
 * warning. Setting the destinations also decides whether log() may drop a message before
 * formatting it.
 */
#include <tessaline/ZembrioPayLogger.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>

#include <tessaline/ZembrioPayConsoleDestination.hpp>
#include <tessaline/ZembrioPayLogFormatter.hpp>

#include "foundation/logger/Log.hpp"

namespace tessaline {

std::optional<LogLevel> logLevelFromRawValue(int rawValue) {
    // -1 and 4 give none; without the check the cast would make a level with no enumerator.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<LogLevel>(rawValue);
}

std::string ZembrioPayLogger::describe(const std::string& value) {
    return value;
}
std::string ZembrioPayLogger::describe(long long value) {
    return std::to_string(value);
}
std::string ZembrioPayLogger::describe(unsigned long long value) {
    return std::to_string(value);
}
std::string ZembrioPayLogger::describe(bool value) {
    return value ? "true" : "false";
}

std::string ZembrioPayLogger::describe(double value) {
    // NaN and infinity leave early, or the suffix step below would turn them into "nan.0" and
    // "inf.0".
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Gives the shortest text that reads back as the same double, so 0.1 stays "0.1"; that fits in
    // 64 characters, so ec is not consulted.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // A whole double still reads as a floating-point number ("2.0", not "2").
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

namespace {
// What a new process starts with.
void restoreDefaults(ZembrioPayLogger& logger) {
    logger.setFormatter(std::make_shared<ZembrioPayLogFormatter>());
    logger.setDestinations({std::make_shared<ZembrioPayConsoleDestination>()});
    logger.setCurrentLevel(LogLevel::warning);
}
} // namespace

ZembrioPayLogger::ZembrioPayLogger() {
    restoreDefaults(*this);
}

ZembrioPayLogger& ZembrioPayLogger::shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new ZembrioPayLogger();
    return *instance;
}

void resetLoggerForTesting() {
    restoreDefaults(ZembrioPayLogger::shared());
}

std::string ZembrioPayLogger::formatMessage(const std::string& message, Level level,
                                            const std::string& file, const std::string& function,
                                            int line, platform::Date date) {
    return formatter_ ? formatter_->format(level, message, file, function, line, date) : message;
}

// An empty list counts as console only, while a null entry does not. The flag is worked out before
// the move empties the argument.
void ZembrioPayLogger::setDestinations(std::vector<std::shared_ptr<LogDestination>> destinations) {
    // The exact type: a host's subclass may print whatever it likes.
    consoleOnly_ = std::ranges::all_of(destinations, [](const auto& destination) {
        return destination && typeid(*destination) == typeid(ZembrioPayConsoleDestination);
    });
    destinations_ = std::move(destinations);
}

void ZembrioPayLogger::log(const std::string& message, Level level, Level currentLevel,
                           const std::string& file, const std::string& function, int line,
                           platform::Date date) {
    // Saves the formatting when the console would drop the line anyway; with any other destination
    // in the list, every message is formatted and each destination decides for itself.
    if (consoleOnly_ && rawValue(level) < rawValue(currentLevel))
        return;
    const std::string formatted = formatMessage(message, level, file, function, line, date);
    // A copy: a destination may replace the list while being called.
    const auto destinations = destinations_;
    for (const auto& destination : destinations) {
        if (destination)
            destination->log(formatted, level, currentLevel);
    }
}

} // namespace tessaline

#pragma once

#include <tessaline/Export.hpp>

#include <concepts>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tessaline/LogDestination.hpp>
#include <tessaline/LogFormatter.hpp>
#include <tessaline/LogLevel.hpp>
#include <tessaline/platform/Date.hpp>

namespace tessaline {

/// The kit's one logger. A line is formatted once and handed to every destination, which decides
/// by level whether to emit it. While the kit's console is the only destination, a line below the
/// current level is not formatted at all: nothing would print it.
class TESSALINE_EXPORT ZembrioPayLogger {
public:
    using Level = LogLevel;

    static ZembrioPayLogger& shared();

    const std::shared_ptr<LogFormatter>& formatter() const { return formatter_; }
    void setFormatter(std::shared_ptr<LogFormatter> formatter) {
        formatter_ = std::move(formatter);
    }
    const std::vector<std::shared_ptr<LogDestination>>& destinations() const {
        return destinations_;
    }
    void setDestinations(std::vector<std::shared_ptr<LogDestination>> destinations);
    Level currentLevel() const { return currentLevel_; }
    void setCurrentLevel(Level level) { currentLevel_ = level; }

    template <class M>
    void debug(M&& message, std::source_location where = std::source_location::current(),
               platform::Date date = platform::Date::now()) {
        logAt(Level::debug, std::forward<M>(message), where, date);
    }
    template <class M>
    void info(M&& message, std::source_location where = std::source_location::current(),
              platform::Date date = platform::Date::now()) {
        logAt(Level::info, std::forward<M>(message), where, date);
    }
    template <class M>
    void warning(M&& message, std::source_location where = std::source_location::current(),
                 platform::Date date = platform::Date::now()) {
        logAt(Level::warning, std::forward<M>(message), where, date);
    }
    template <class M>
    void error(M&& message, std::source_location where = std::source_location::current(),
               platform::Date date = platform::Date::now()) {
        logAt(Level::error, std::forward<M>(message), where, date);
    }

    /// Formats once, then hands the line to every destination in order.
    void log(const std::string& message, Level level, Level currentLevel, const std::string& file,
             const std::string& function, int line, platform::Date date);

    std::string formatMessage(const std::string& message, Level level, const std::string& file,
                              const std::string& function, int line, platform::Date date);

private:
    ZembrioPayLogger();

    template <class M>
    void logAt(Level level, M&& message, const std::source_location& where, platform::Date date) {
        log(evaluateMessage(std::forward<M>(message)), level, currentLevel_, where.file_name(),
            where.function_name(), static_cast<int>(where.line()), date);
    }

    /// A message is evaluated by the logger: a callable is called, a value taken as it is.
    template <class M> static std::string evaluateMessage(M&& message) {
        if constexpr (std::invocable<M>)
            return describeValue(std::forward<M>(message)());
        else
            return describeValue(std::forward<M>(message));
    }

    template <class T> static std::string describeValue(T&& value) {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<Plain, bool>)
            return describe(static_cast<bool>(value));
        else if constexpr (std::is_integral_v<Plain> && std::is_signed_v<Plain>)
            return describe(static_cast<long long>(value));
        else if constexpr (std::is_integral_v<Plain>)
            return describe(static_cast<unsigned long long>(value));
        else if constexpr (std::is_floating_point_v<Plain>)
            return describe(static_cast<double>(value));
        else
            return describe(std::string(std::forward<T>(value)));
    }

    static std::string describe(const std::string& value);
    static std::string describe(long long value);
    static std::string describe(unsigned long long value);
    static std::string describe(double value);
    static std::string describe(bool value);

    std::shared_ptr<LogFormatter> formatter_;
    std::vector<std::shared_ptr<LogDestination>> destinations_;
    // Every destination is exactly the kit's console, which drops lines below the current level.
    bool consoleOnly_ = false;
    Level currentLevel_ = Level::warning;
};

} // namespace tessaline

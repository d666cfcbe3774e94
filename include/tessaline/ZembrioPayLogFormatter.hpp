#pragma once

#include <tessaline/Export.hpp>

#include <string>

#include <tessaline/LogFormatter.hpp>
#include <tessaline/platform/DateFormatter.hpp>

namespace tessaline {

/// Formats a line by a "$"-token pattern: L level marker, M message, N file name, F function,
/// I line, D date (the rest of the piece is the date format), d the rest of the piece alone.
class TESSALINE_EXPORT ZembrioPayLogFormatter : public LogFormatter {
public:
    static constexpr const char* defaultFormat = "$DHH:mm:ss.SSS$d $L - $M";

    enum class LevelPrefix { debug, info, warning, error };
    static LevelPrefix prefix(LogLevel level);
    static const char* marker(LevelPrefix prefix);

    std::string format(LogLevel level, const std::string& message, const std::string& file,
                       const std::string& function, int line, platform::Date date) override;

    const std::string& formatPattern() const { return format_; }
    void setFormat(std::string format) { format_ = std::move(format); }

private:
    std::string format(platform::Date date, const std::string& dateFormat);

    std::string format_ = defaultFormat;
    platform::DateFormatter dateFormatter_;
};

} // namespace tessaline

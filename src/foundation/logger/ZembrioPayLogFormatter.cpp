/*
 * Turns a log call into one line of text by walking a template cut at each dollar sign. The first
 * character of a piece picks a field and the rest is literal text, except after D, where it is the
 * date pattern.
 */
#include <tessaline/ZembrioPayLogFormatter.hpp>

#include <string_view>

namespace tessaline {

ZembrioPayLogFormatter::LevelPrefix ZembrioPayLogFormatter::prefix(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LevelPrefix::debug;
    case LogLevel::info:
        return LevelPrefix::info;
    case LogLevel::warning:
        return LevelPrefix::warning;
    case LogLevel::error:
        return LevelPrefix::error;
    }
    // Reached only by a value outside the enumerators, which then reads as an error.
    return LevelPrefix::error;
}

const char* ZembrioPayLogFormatter::marker(LevelPrefix prefix) {
    switch (prefix) {
    case LevelPrefix::debug:
        return "\U0001F4B3 \u26AA\uFE0F";
    case LevelPrefix::info:
        return "\U0001F4B3 \U0001F535";
    case LevelPrefix::warning:
        return "\U0001F4B3 \u26A0\uFE0F";
    case LevelPrefix::error:
        return "\U0001F4B3 \U0001F534";
    }
    return "";
}

std::string ZembrioPayLogFormatter::format(LogLevel level, const std::string& message,
                                           const std::string& file, const std::string& function,
                                           int line, platform::Date date) {
    std::string result;
    std::string_view rest = format_;
    // With "$L $M" the pieces are an empty one, "L " and "M", giving the marker, a space and the
    // message. Text before the first dollar sign is read as a field too.
    while (!rest.empty()) {
        const auto dollar = rest.find('$');
        const std::string_view piece = rest.substr(0, dollar);
        rest = dollar == std::string_view::npos ? std::string_view{} : rest.substr(dollar + 1);
        if (piece.empty())
            continue;

        const std::string tail(piece.substr(1));
        switch (piece.front()) {
        case 'L':
            result += marker(prefix(level)) + tail;
            break;
        case 'M':
            result += message + tail;
            break;
        case 'N': {
            // "src/pay/Card.cpp" becomes "Card.cpp"; a name without a slash stays whole.
            const auto slash = file.rfind('/');
            result += (slash == std::string::npos ? file : file.substr(slash + 1)) + tail;
            break;
        }
        case 'F':
            result += function + tail;
            break;
        case 'I':
            result += std::to_string(line) + tail;
            break;
        case 'D':
            result += format(date, tail);
            break;
        // Writes only its literal text, so words can follow a date without joining its pattern.
        case 'd':
            result += tail;
            break;
        // An unknown letter drops its whole piece, text included.
        default:
            break;
        }
    }
    return result;
}

std::string ZembrioPayLogFormatter::format(platform::Date date, const std::string& dateFormat) {
    dateFormatter_.setDateFormat(dateFormat);
    return dateFormatter_.string(date);
}

} // namespace tessaline

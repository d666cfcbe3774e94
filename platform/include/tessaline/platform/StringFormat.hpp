#pragma once

#include <tessaline/platform/Export.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessaline::platform {

/// One argument of format(): a text or an integer.
class TESSALINE_PLATFORM_EXPORT FormatArg {
public:
    FormatArg(std::string text) : value_(std::move(text)) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    template <std::integral T> FormatArg(T number) : value_(static_cast<std::int64_t>(number)) {}

    const std::variant<std::string, std::int64_t>& value() const { return value_; }

private:
    std::variant<std::string, std::int64_t> value_;
};

/// printf-style formatting: "%@" writes an argument as text (an integer in decimal), "%d" or
/// "%i" as an integer, "%%" a percent sign; flags "-" and "0", a width ("%02d") and positions
/// ("%1$@") may be given, length modifiers (l, ll, h, q, z, j, t) are accepted and ignored.
/// A missing argument writes nothing, a text given to "%d" is written as it stands, and so is an
/// unknown conversion. Never fails.
TESSALINE_PLATFORM_EXPORT std::string format(std::string_view pattern,
                                             const std::vector<FormatArg>& args = {});

} // namespace tessaline::platform

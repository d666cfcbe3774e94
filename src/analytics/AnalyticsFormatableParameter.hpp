#pragma once

#include "foundation/helpers/AnyCodable.hpp"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessaline {

/// A value that may be an analytics event's parameter: an integer, a floating-point number, a
/// Bool, a text, or a list of coded values. Nothing else is one.
class AnalyticsFormatableParameter {
public:
    using List = std::vector<AnyCodable>;

    AnalyticsFormatableParameter(bool value) : value_(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) AnalyticsFormatableParameter(T value)
        : value_(static_cast<std::int64_t>(value)) {}
    AnalyticsFormatableParameter(double value) : value_(value) {}
    AnalyticsFormatableParameter(std::string value) : value_(std::move(value)) {}
    AnalyticsFormatableParameter(std::string_view value) : value_(std::string(value)) {}
    AnalyticsFormatableParameter(const char* value) : value_(std::string(value)) {}
    AnalyticsFormatableParameter(List value) : value_(std::move(value)) {}

    /// The form in which the value is sent: an integer or a number unchanged, a Bool as the text
    /// TRUE or FALSE, a text in upper case, a list with each element of these kinds (lists
    /// included) formatted and any other element unchanged.
    AnyCodable formattedParameter() const;
    /// The value as it is.
    AnyCodable value() const;

private:
    std::variant<std::int64_t, double, bool, std::string, List> value_;
};

namespace detail {
/// Each run of characters between white space with its first letter in title case and the rest
/// in lower case ("Trusted device" -> "Trusted Device").
std::string capitalized(std::string_view text);
} // namespace detail

} // namespace tessaline

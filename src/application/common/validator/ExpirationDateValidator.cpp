#include "application/common/validator/ExpirationDateValidator.hpp"

#include <platform/Calendar.hpp>
#include <platform/Date.hpp>
#include <platform/TextCharacters.hpp>

#include <optional>
#include <string>

namespace tessaline {

namespace {

// A base-10 integer: an optional sign, then ASCII digits only. The texts here are at most five
// characters, so the value never overflows.
std::optional<int> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

bool ExpirationDateValidator::validate(std::string_view value) const {
    if (platform::characterCount(value) != 5)
        return false;
    // The month is the text before the first "/", the year what follows the last.
    const auto month = parseInteger(value.substr(0, value.find('/')));
    const auto lastSlash = value.rfind('/');
    const auto year = parseInteger("20" + std::string(lastSlash == std::string_view::npos
                                                          ? value
                                                          : value.substr(lastSlash + 1)));
    if (!month || !year)
        return false;

    const auto now = platform::gregorianYearMonth(platform::Date::now());
    if (*month < 1 || *month > 12)
        return false;
    if (*year >= now.year + 10)
        return false;
    if (*year > now.year)
        return true;
    return *year == now.year && *month >= now.month;
}

} // namespace tessaline

/*
 * Cuts month and year out of the text, parses them, and compares them with the current year and
 * month.
 */
#include "ui/validator/ExpirationDateValidator.hpp"

#include "foundation/helpers/NumberText.hpp"

#include <tessaline/platform/Calendar.hpp>
#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/TextCharacters.hpp>

#include <optional>
#include <string>

namespace tessaline {

bool ExpirationDateValidator::validate(std::string_view value) const {
    if (platform::characterCount(value) != 5)
        return false;
    // The month is the text before the first "/", the year what follows the last.
    const auto month = detail::parseInteger(std::string(value.substr(0, value.find('/'))));
    // Without a slash the whole text serves as both parts: "00012" gives the year text "2000012",
    // which the upper limit refuses.
    const auto lastSlash = value.rfind('/');
    const auto year = detail::parseInteger("20" + std::string(lastSlash == std::string_view::npos
                                                                  ? value
                                                                  : value.substr(lastSlash + 1)));
    if (!month || !year)
        return false;

    const auto now = platform::gregorianYearMonth(platform::Date::now());
    if (*month < 1 || *month > 12)
        return false;
    // In 2025 this lets 2034 through and refuses 2035.
    if (*year >= now.year + 10)
        return false;
    if (*year > now.year)
        return true;
    // A card is still accepted during its expiry month.
    return *year == now.year && *month >= now.month;
}

} // namespace tessaline

/*
 * Both directions extract the digits first and then decide by their count, not by their values.
 */
#include "ui/formatter/PhoneFormatter.hpp"

#include "ui/formatter/NumberSequenceFormatter.hpp"

namespace tessaline {

namespace {

// Area code and nine-digit mobile number, without the country code.
constexpr std::size_t kNationalLength = 11;

} // namespace

std::optional<std::string> PhoneFormatter::formatForTransportation(std::string_view value) {
    const auto digits = detail::digitCharacters(value);
    auto result = detail::joinedOrNone(digits);
    // Counts characters, not bytes: eleven full-width digits take 33 bytes and still get the
    // prefix, while thirteen digits pass unchanged.
    if (digits.size() == kNationalLength)
        return "55" + *result;
    return result;
}

std::optional<std::string> PhoneFormatter::formatForExibition(std::string_view value) {
    const auto digits = detail::digitCharacters(value);
    // Thirteen digits lose their first two, whatever those are.
    if (digits.size() > kNationalLength)
        return detail::joinedOrNone(std::span(digits).last(kNationalLength));
    return detail::joinedOrNone(digits);
}

} // namespace tessaline

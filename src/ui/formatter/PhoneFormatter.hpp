#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// A Brazilian mobile number: eleven digits (area code and nine-digit number), travelling with
/// the country code 55 and shown without it. Digits of any script count, each whole with its
/// marks.
struct PhoneFormatter {
    /// The number's digits, "55" in front when there are exactly eleven; none without digits.
    static std::optional<std::string> formatForTransportation(std::string_view value);
    /// The number's last eleven digits, or all of them when there are fewer; none without
    /// digits.
    static std::optional<std::string> formatForExibition(std::string_view value);
};

} // namespace tessaline

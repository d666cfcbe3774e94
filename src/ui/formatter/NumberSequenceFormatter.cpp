/*
 * Reduces a text to its digits in two steps, collecting whole characters and then joining them, so
 * that a caller can count the characters in between.
 */
#include "ui/formatter/NumberSequenceFormatter.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>

namespace tessaline {

namespace detail {

std::vector<std::string> digitCharacters(std::string_view text) {
    const auto& digits = platform::UnicodeCharacterSet::decimalDigits();
    std::vector<std::string> result;
    for (auto& character : platform::characters(text)) {
        // The character is moved out as it was written, with no conversion to ASCII digits.
        if (digits.containsAnyScalarOf(character))
            result.push_back(std::move(character));
    }
    return result;
}

std::optional<std::string> joinedOrNone(std::span<const std::string> characters) {
    // A text such as "--" ends here as none rather than as an empty text.
    if (characters.empty())
        return std::nullopt;
    std::string result;
    for (const auto& character : characters)
        result += character;
    return result;
}

} // namespace detail

std::optional<std::string>
NumberSequenceFormatter::formatForTransportation(std::string_view value) {
    return detail::joinedOrNone(detail::digitCharacters(value));
}

} // namespace tessaline

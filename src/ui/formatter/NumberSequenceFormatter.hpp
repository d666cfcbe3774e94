#pragma once

#include "ui/formatter/Formatter.hpp"

#include <span>
#include <vector>

namespace tessaline {

namespace detail {
/// The user-perceived characters of the text that hold a decimal digit of any script, each
/// whole with its marks, in order.
std::vector<std::string> digitCharacters(std::string_view text);
/// The characters joined into one text; none when there are none.
std::optional<std::string> joinedOrNone(std::span<const std::string> characters);
} // namespace detail

/// Keeps the digits of a text (CPF, phone, code, card number), dropping its punctuation.
struct NumberSequenceFormatter : Formatter {
    /// The text's characters that hold a decimal digit of any script ("1.2-3" gives "123",
    /// Arabic-Indic and full-width digits stay); none when there are none.
    static std::optional<std::string> formatForTransportation(std::string_view value);
};

} // namespace tessaline

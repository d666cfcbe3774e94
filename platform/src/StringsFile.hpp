#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessaline::platform::detail {

/// Why a strings file could not be read: what went wrong and on which line.
struct StringsSyntaxError {
    std::string reason;
    std::size_t line = 0;
};

/// Parses a strings file: entries `"key" = "value";` (or `"key";`, whose value is the key),
/// quoted or bare words, `/* */` and `//` comments, an optional pair of braces around it all, and
/// the escapes \" \' \\ \n \t \r \a \b \f \v and \Uxxxx (UTF-16 units, pairs joined). A later
/// entry for a key replaces an earlier one. The file is UTF-8, with or without a byte order mark.
std::expected<std::unordered_map<std::string, std::string>, StringsSyntaxError>
parseStrings(std::string_view text);

} // namespace tessaline::platform::detail

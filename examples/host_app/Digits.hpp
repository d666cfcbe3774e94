#pragma once

// The digits of what the buyer types and the screen shows.

#include <cctype>
#include <string>
#include <string_view>

namespace host {

inline bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

inline std::string digitsOf(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (isDigit(c))
            digits += c;
    return digits;
}

} // namespace host

/*
 * Expands a printf-like pattern with integer or string arguments. format scans left to right,
 * copying plain text and parsing each specifier in a fixed order: position, flags, width, length
 * modifiers, conversion. The argument's stored type, not the conversion letter, decides how it
 * becomes text, and pad then applies the width. Unsupported specifiers are copied through as
 * written, while a missing argument yields nothing.
 */
#include "tessaline/platform/StringFormat.hpp"

#include <algorithm>
#include <optional>

namespace tessaline::platform {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits, capped so that an absurd width cannot exhaust memory.
std::size_t readNumber(std::string_view pattern, std::size_t& i) {
    constexpr std::size_t kMax = 4096;
    std::size_t value = 0;
    while (i < pattern.size() && isDigit(pattern[i])) {
        // Clamping at every digit also prevents overflow: "99999" goes 9, 99, 999, 4096, 4096, and
        // the whole run is still consumed.
        value = std::min(kMax, value * 10 + static_cast<std::size_t>(pattern[i] - '0'));
        ++i;
    }
    return value;
}

// Width is a minimum counted in bytes, so longer text is never cut. left wins over zeros.
void pad(std::string& out, std::string_view text, std::size_t width, bool left, bool zeros) {
    if (text.size() >= width) {
        out += text;
        return;
    }
    std::size_t fill = width - text.size();
    if (left) {
        out += text;
        out.append(fill, ' ');
    } else if (zeros) {
        // Zeros go after the sign.
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            // "-42" at width 6 has a fill of 3 and becomes "-00042".
            out.push_back(text[0]);
            text.remove_prefix(1);
        }
        out.append(fill, '0');
        out += text;
    } else {
        out.append(fill, ' ');
        out += text;
    }
}
} // namespace

std::string format(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t nextArg = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t start = i++;
        if (i < pattern.size() && pattern[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Position: digits followed by "$".
        std::optional<std::size_t> position;
        {
            // Reads ahead on a copy of the index: "%2$d" selects args[1], but in "%5d" no "$"
            // follows, so i stays put and the 5 is read again as the width.
            std::size_t j = i;
            std::size_t number = readNumber(pattern, j);
            if (j > i && j < pattern.size() && pattern[j] == '$' && number > 0) {
                position = number - 1;
                i = j + 1;
            }
        }
        bool left = false, zeros = false, plus = false;
        while (i < pattern.size() && (pattern[i] == '-' || pattern[i] == '0' || pattern[i] == '+' ||
                                      pattern[i] == ' ' || pattern[i] == '#')) {
            if (pattern[i] == '-')
                left = true;
            if (pattern[i] == '0')
                zeros = true;
            if (pattern[i] == '+')
                plus = true;
            ++i;
        }
        std::size_t width = readNumber(pattern, i);
        while (i < pattern.size() &&
               std::string_view("lhqzjt").find(pattern[i]) != std::string_view::npos)
            ++i;
        // The pattern ended inside a specifier, so its text is kept from the "%" on: "50%" stays
        // "50%".
        if (i >= pattern.size()) {
            out.append(pattern.substr(start));
            break;
        }
        char conversion = pattern[i++];
        if (conversion != '@' && conversion != 'd' && conversion != 'i') {
            out.append(pattern.substr(start, i - start));
            continue;
        }
        // A position leaves nextArg alone: "%2$@ %@" with "a" and "b" gives "b a".
        std::size_t index = position ? *position : nextArg++;
        if (index >= args.size())
            continue;
        const auto& value = args[index].value();
        std::string text;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            text = std::to_string(*number);
        } else {
            text = std::get<std::string>(value);
        }
        // Sign and zero padding need both an integer and a numeric conversion, so "%05@" pads 42
        // with spaces.
        bool numeric = std::holds_alternative<std::int64_t>(value) && conversion != '@';
        if (numeric && plus && !text.starts_with('-'))
            text.insert(text.begin(), '+');
        pad(out, text, width, left, zeros && numeric);
    }
    return out;
}

} // namespace tessaline::platform

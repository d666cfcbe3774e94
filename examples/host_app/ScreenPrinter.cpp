#include "ScreenPrinter.hpp"

#include "Digits.hpp"
#include "Shop.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>

namespace host {
namespace {

// The views whose subtrees show typed digits one to a box.
constexpr std::string_view kDigitEntries[] = {"CodeInputView", "HiddenDigitsInput"};
constexpr std::string_view kBullet = "•";
// Shorter secrets (a password, a security code) are only masked where they are typed: as a
// bare number they would also hide amounts and dates.
constexpr std::size_t kMaskedAnywhere = 6;
// Fewer typed digits say nothing of a secret, and are other fields' prefixes ("+55").
constexpr std::size_t kTypedPrefix = 4;

std::string bulletDigits(std::string_view text) {
    std::string masked;
    for (char c : text)
        if (isDigit(c))
            masked += kBullet;
        else
            masked += c;
    return masked;
}

/// The line's quoted text as [first, last) offsets, when it has one.
std::optional<std::pair<std::size_t, std::size_t>> quotedRange(const std::string& line) {
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (open == std::string::npos || close == open)
        return std::nullopt;
    return std::pair{open + 1, close};
}

std::size_t indentOf(const std::string& line) {
    return line.find_first_not_of(' ');
}

std::string_view typeOf(const std::string& line) {
    std::string_view rest(line);
    rest.remove_prefix(std::min(indentOf(line), rest.size()));
    return rest.substr(0, rest.find(' '));
}

void replaceAll(std::string& text, const std::string& secret) {
    const std::string bullets = bulletDigits(secret);
    for (auto at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + bullets.size()))
        text.replace(at, secret.size(), bullets);
}

} // namespace

std::string maskTypedSecrets(const std::string& dump, const std::vector<std::string>& secrets) {
    std::istringstream lines(dump);
    std::string out;
    std::optional<std::size_t> entryIndent; // inside a digit entry's subtree, its line's indent
    for (std::string line; std::getline(lines, line);) {
        const auto indent = indentOf(line);
        if (entryIndent && (indent == std::string::npos || indent <= *entryIndent))
            entryIndent.reset();
        const auto type = typeOf(line);
        if (std::ranges::find(kDigitEntries, type) != std::end(kDigitEntries))
            entryIndent = indent;

        if (auto text = quotedRange(line)) {
            auto [first, last] = *text;
            const std::string shown = line.substr(first, last - first);
            const std::string digits = digitsOf(shown);
            const bool typedSecret = type == "TextField" && digits.size() >= kTypedPrefix &&
                                     std::ranges::any_of(secrets, [&](const std::string& secret) {
                                         return secret.starts_with(digits);
                                     });
            if (entryIndent || typedSecret)
                line.replace(first, last - first, bulletDigits(shown));
        }
        for (const auto& secret : secrets)
            if (secret.size() >= kMaskedAnywhere)
                replaceAll(line, secret);
        out += line;
        out += '\n';
    }
    if (!dump.ends_with('\n') && !out.empty())
        out.pop_back();
    return out;
}

bool ScreenPrinter::show() {
    auto screen = maskTypedSecrets(driver_.dump(), secrets_);
    if (screen == shown_)
        return false;
    shown_ = std::move(screen);
    say("screen:\n" + shown_.substr(0, shown_.find_last_not_of('\n') + 1));
    return true;
}

} // namespace host

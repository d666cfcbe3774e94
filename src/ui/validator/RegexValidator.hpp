#pragma once

#include "ui/validator/Validator.hpp"

#include <tessaline/platform/RegularExpression.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace tessaline {

/// The expressions the kit's inputs are checked with (ICU syntax, compiled with no options).
namespace RegexPattern {
/// A first word of two or more characters, a whitespace, then more text.
inline constexpr const char* fullName = "(\\w.+\\s).+";
inline constexpr const char* email = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}";
/// A whole masked mobile number: "(11) 98765-4321", area code without zeros.
inline constexpr const char* mobilePhone = "^\\([1-9]{2}\\) 9[0-9]{4}\\-[0-9]{4}$";

/// The longest text, in UTF-16 units, that is searched for `pattern`; a longer one is invalid at
/// once. An unanchored search costs the square of the text's length (a pasted 16 KB took a
/// second a keystroke), and no input's text needs more: 254 for an e-mail address, the most the
/// mail standards allow, and 300 for any other, which holds a person's full name with room to
/// spare.
std::size_t maxLength(std::string_view pattern);
} // namespace RegexPattern

/// Takes a text of at most its pattern's longest length in which the expression matches
/// somewhere; with no expression (the pattern did not compile) no text is valid.
class RegexValidator final : public Validator {
public:
    explicit RegexValidator(std::optional<platform::RegularExpression> regex);

    const std::optional<platform::RegularExpression>& regex() const { return regex_; }

    bool validate(std::string_view value) const override;

private:
    std::optional<platform::RegularExpression> regex_;
    std::size_t maxLength_ = 0;
};

} // namespace tessaline

#pragma once

#include "ui/validator/Validator.hpp"

#include <platform/RegularExpression.hpp>

#include <optional>

namespace tessaline {

/// The expressions the kit's inputs are checked with (ICU syntax, compiled with no options).
namespace RegexPattern {
/// A first word of two or more characters, a whitespace, then more text.
inline constexpr const char* fullName = "(\\w.+\\s).+";
inline constexpr const char* email = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}";
/// A whole masked mobile number: "(11) 98765-4321", area code without zeros.
inline constexpr const char* mobilePhone = "^\\([1-9]{2}\\) 9[0-9]{4}\\-[0-9]{4}$";
} // namespace RegexPattern

/// Takes a text in which the expression matches somewhere; with no expression (the pattern
/// did not compile) no text is valid.
class RegexValidator final : public Validator {
public:
    explicit RegexValidator(std::optional<platform::RegularExpression> regex)
        : regex_(std::move(regex)) {}

    const std::optional<platform::RegularExpression>& regex() const { return regex_; }

    bool validate(std::string_view value) const override;

private:
    std::optional<platform::RegularExpression> regex_;
};

} // namespace tessaline

#pragma once

#include "ui/validator/Validator.hpp"

#include <cstddef>

namespace tessaline {

/// Takes a text whose ASCII digits number from `minimum` to `maximum`; other characters are
/// ignored ("12a3" holds three).
class DigitCountValidator : public Validator {
public:
    bool validate(std::string_view value) const override;

protected:
    constexpr DigitCountValidator(std::size_t minimum, std::size_t maximum)
        : minimum_(minimum), maximum_(maximum) {}

private:
    std::size_t minimum_;
    std::size_t maximum_;
};

/// A card security code: 3 or 4 digits.
class CvvValidator final : public DigitCountValidator {
public:
    constexpr CvvValidator() : DigitCountValidator(3, 4) {}
};

/// An SMS code: 6 digits.
class CodeValidator final : public DigitCountValidator {
public:
    constexpr CodeValidator() : DigitCountValidator(6, 6) {}
};

/// A password: 4 digits.
class PasswordValidator final : public DigitCountValidator {
public:
    constexpr PasswordValidator() : DigitCountValidator(4, 4) {}
};

} // namespace tessaline

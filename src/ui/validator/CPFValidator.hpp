#pragma once

#include "ui/validator/Validator.hpp"

#include <span>

namespace tessaline {

/// A CPF (Brazilian taxpayer number): eleven digits, not all the same, whose last two are the
/// check digits of the ones before them. Punctuation such as "###.###.###-##" is ignored.
class CPFValidator final : public Validator {
public:
    bool validate(std::string_view value) const override;

private:
    static bool validate(std::span<const int> digits);
    // Weights from `upperBound` down to `lowerBound`, the last digit taking the first weight;
    // the check digit is the weighted sum modulo `mod`, then modulo `secondMod`.
    static int checkDigit(std::span<const int> digits, int upperBound, int lowerBound, int mod,
                          int secondMod);
};

} // namespace tessaline

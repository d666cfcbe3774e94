#include "ui/validator/CPFValidator.hpp"

#include <algorithm>

namespace tessaline {

bool CPFValidator::validate(std::string_view value) const {
    return validate(clean(value));
}

bool CPFValidator::validate(std::span<const int> digits) {
    // Eleven equal digits pass the check-digit rule; they are no CPF.
    if (std::ranges::adjacent_find(digits, std::ranges::not_equal_to{}) == digits.end())
        return false;
    if (digits.size() != 11)
        return false;
    // The second check digit is computed over the first nine and the first check digit.
    return checkDigit(digits.first(9), 9, 0, 11, 10) == digits[9] &&
           checkDigit(digits.first(10), 9, 0, 11, 10) == digits[10];
}

int CPFValidator::checkDigit(std::span<const int> digits, int upperBound, int lowerBound, int mod,
                             int secondMod) {
    const int weightCount = upperBound - lowerBound + 1;
    int sum = 0;
    for (std::size_t j = 0; j < digits.size(); ++j)
        sum += digits[digits.size() - 1 - j] * (upperBound - static_cast<int>(j) % weightCount);
    return sum % mod % secondMod;
}

} // namespace tessaline

/*
 * Reduces the text to its digits, refuses those without a nonzero digit, which includes an empty
 * list, and runs the Luhn sum on the rest.
 */
#include "ui/validator/CardValidator.hpp"

#include <algorithm>

namespace tessaline {

bool CardValidator::validate(std::string_view value) const {
    const auto digits = clean(value);
    // All zeros has a Luhn sum of 0 and is no card.
    if (std::ranges::none_of(digits, [](int digit) { return digit != 0; }))
        return false;
    return validateLuhn(digits);
}

bool CardValidator::validateLuhn(std::span<const int> number) {
    int sum = 0;
    for (std::size_t position = 0; position < number.size(); ++position) {
        // Counts from the right, so "18" adds 8, then 1 doubled, and passes with 10.
        const int digit = number[number.size() - 1 - position];
        if (position % 2 == 0)
            sum += digit;
        else
            sum += digit >= 5 ? 2 * digit - 9 : 2 * digit;
    }
    return sum % 10 == 0;
}

} // namespace tessaline

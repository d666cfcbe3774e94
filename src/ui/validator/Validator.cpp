/*
 * Reduces a text to the digit values that validators count or sum.
 */
#include "ui/validator/Validator.hpp"

#include <tessaline/platform/TextCharacters.hpp>

namespace tessaline {

std::vector<int> Validator::clean(std::string_view value) const {
    std::vector<int> digits;
    for (const auto& character : platform::characters(value)) {
        // The size test drops a digit with a combining mark, which takes several bytes.
        if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
            digits.push_back(character[0] - '0');
    }
    return digits;
}

} // namespace tessaline

/*
 * Counts the digits that clean keeps and accepts a count within both inclusive bounds.
 */
#include "ui/validator/DigitCountValidator.hpp"

namespace tessaline {

bool DigitCountValidator::validate(std::string_view value) const {
    const std::size_t count = clean(value).size();
    return count >= minimum_ && count <= maximum_;
}

} // namespace tessaline

#include "ui/validator/RegexValidator.hpp"

#include <tessaline/platform/TextCharacters.hpp>

namespace tessaline {

namespace {
constexpr std::size_t kEmailMaxLength = 254;
constexpr std::size_t kMaxLength = 300;
// A UTF-8 sequence of one to three bytes is one UTF-16 unit and one of four is two.
constexpr std::size_t kMostBytesPerUnit = 3;
} // namespace

std::size_t RegexPattern::maxLength(std::string_view pattern) {
    return pattern == email ? kEmailMaxLength : kMaxLength;
}

RegexValidator::RegexValidator(std::optional<platform::RegularExpression> regex)
    : regex_(std::move(regex)),
      maxLength_(regex_ ? RegexPattern::maxLength(regex_->pattern()) : 0) {}

bool RegexValidator::validate(std::string_view value) const {
    // The byte count first, so that a long paste is refused without reading it.
    if (!regex_ || value.size() > maxLength_ * kMostBytesPerUnit ||
        platform::utf16Length(value) > maxLength_)
        return false;
    return regex_->matchesAnywhere(value);
}

} // namespace tessaline

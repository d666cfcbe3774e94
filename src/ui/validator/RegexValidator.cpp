#include "ui/validator/RegexValidator.hpp"

namespace tessaline {

bool RegexValidator::validate(std::string_view value) const {
    return regex_ && regex_->matchesAnywhere(value);
}

} // namespace tessaline

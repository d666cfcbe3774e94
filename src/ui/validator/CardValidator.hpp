#pragma once

#include "ui/validator/Validator.hpp"

#include <span>

namespace tessaline {

/// A card number: digits, not all zero, that pass the Luhn check. Any length is taken (the
/// input's mask limits it); punctuation and spaces are ignored.
class CardValidator final : public Validator {
public:
    bool validate(std::string_view value) const override;

private:
    static bool validateLuhn(std::span<const int> number);
};

} // namespace tessaline

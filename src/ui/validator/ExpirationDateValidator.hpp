#pragma once

#include "ui/validator/Validator.hpp"

namespace tessaline {

/// A card expiry "MM/YY": five characters, a month from 1 to 12, and a month from the current
/// one up to December nine years ahead. "Now" is the process clock, read as a Gregorian year
/// and month in the device's time zone whatever calendar its locale prefers, since the card's
/// two-digit year is Gregorian.
class ExpirationDateValidator final : public Validator {
public:
    bool validate(std::string_view value) const override;
};

} // namespace tessaline

#pragma once

#include "foundation/records/CardBrand.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The buyer's saved card as the payment server describes it.
struct Card {
    std::string identifier;
    std::string holderName;
    std::int64_t expirationMonth = 0;
    std::int64_t expirationYear = 0;
    std::string lastFourDigits;
    std::optional<CardBrand> brand;
    std::string type;
    bool expired = false;
    /// A display flag of the reader's; never coded.
    bool selected = false;

    /// "id", "holderName", "expMonth", "expYear", "lastFourDigits" and "type" are required;
    /// "brand" that is missing, null, not a text or no known brand is none; "expired" that is
    /// missing or not a Bool is false.
    static std::expected<Card, ErrorPtr> decode(const platform::Json& json);

    /// The month in at least two digits, "/", then the year as stored: "03/2027", "11/27".
    std::string expirationDate() const;
};

/// Writes the eight coded keys in order; "brand" is null when there is none.
void to_json(platform::Json& json, const Card& card);

} // namespace tessaline

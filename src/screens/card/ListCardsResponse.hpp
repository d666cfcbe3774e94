#pragma once

#include "foundation/records/Card.hpp"

#include <expected>
#include <vector>

namespace tessaline {

/// The buyer's saved cards.
struct ListCardsResponse {
    std::vector<Card> cards;

    /// "cards" is required; one card that does not decode fails the whole answer.
    static std::expected<ListCardsResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

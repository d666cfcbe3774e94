/*
 * Decodes the card list through a keyed reader, whose finish() yields either the filled response
 * or the error.
 */
#include "screens/card/ListCardsResponse.hpp"

namespace tessaline {

std::expected<ListCardsResponse, ErrorPtr> ListCardsResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    ListCardsResponse response;
    in.read("cards", response.cards);
    return in.finish(std::move(response));
}

} // namespace tessaline

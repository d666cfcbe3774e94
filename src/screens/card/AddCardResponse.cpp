/*
 * Reads the answer's card identifier through a keyed reader, whose finish yields the response or
 * the error.
 */
#include "screens/card/AddCardResponse.hpp"

namespace tessaline {

std::expected<AddCardResponse, ErrorPtr> AddCardResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    AddCardResponse response;
    in.read("cardId", response.cardIdentifier);
    return in.finish(std::move(response));
}

} // namespace tessaline

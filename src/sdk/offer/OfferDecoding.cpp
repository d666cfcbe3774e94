/*
 * Decodes an offer from its JSON answer; when "offer" cannot be read as text, the caller gets that
 * read's own error.
 */
#include "sdk/offer/OfferDecoding.hpp"

#include <string>

namespace tessaline::platform::json {

std::expected<tessaline::Offer, tessaline::ErrorPtr>
Decoding<tessaline::Offer>::decode(const Json& json) {
    auto description = require<std::string>(json, "offer");
    if (!description)
        return std::unexpected(description.error());
    return tessaline::Offer{std::move(*description)};
}

} // namespace tessaline::platform::json

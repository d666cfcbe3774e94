/*
 * Decodes an offer from the text under "offer", passing a failed lookup's error to the caller
 * unchanged.
 */
#include <tessaline/Offer.hpp>

namespace tessaline {

std::expected<Offer, ErrorPtr> Offer::decode(const platform::Json& json) {
    auto description = platform::json::require<std::string>(json, "offer");
    if (!description)
        return std::unexpected(description.error());
    return Offer{std::move(*description)};
}

} // namespace tessaline

/*
 * Converts a saved card between its JSON and the record, and formats its expiry for display.
 * Decoding has two stages: required keys go through one reader that collects failure, then the
 * lenient keys are looked up separately so that they cannot fail the card.
 */
#include "foundation/records/Card.hpp"

#include <tessaline/platform/StringFormat.hpp>

namespace tessaline {

std::expected<Card, ErrorPtr> Card::decode(const platform::Json& json) {
    namespace json_ = platform::json;
    json_::KeyedReader in(json);
    Card card;
    in.read("id", card.identifier);
    in.read("holderName", card.holderName);
    in.read("expMonth", card.expirationMonth);
    in.read("expYear", card.expirationYear);
    in.read("lastFourDigits", card.lastFourDigits);
    in.read("type", card.type);
    // Checked once after all the reads, and before the card is used, because a failed read would
    // leave its field at the default.
    if (!in.ok())
        return std::unexpected(in.error());
    // Lenient members: a value of the wrong kind reads as its default.
    if (auto brand = json_::optional<std::string>(json, "brand"); brand && *brand)
        card.brand = cardBrandFromString(**brand);
    // An error from this lookup is dropped on purpose of leniency, leaving `expired` at its
    // initial false.
    if (auto expired = json_::require<bool>(json, "expired"))
        card.expired = *expired;
    return card;
}

std::string Card::expirationDate() const {
    // Month 3 of 2027 gives "03/2027"; the year is not padded or shortened, so a stored 27 gives
    // "/27".
    return platform::format("%02d/%d", {expirationMonth, expirationYear});
}

void to_json(platform::Json& json, const Card& card) {
    json = platform::Json::object();
    json["id"] = card.identifier;
    json["holderName"] = card.holderName;
    json["expMonth"] = card.expirationMonth;
    json["expYear"] = card.expirationYear;
    json["lastFourDigits"] = card.lastFourDigits;
    // The key is written even without a brand. A brand text that decoding did not recognise became
    // none, so it comes out here as null and the original text is lost.
    json["brand"] =
        card.brand ? platform::Json(std::string(toString(*card.brand))) : platform::Json(nullptr);
    json["type"] = card.type;
    json["expired"] = card.expired;
}

} // namespace tessaline

/*
 * Makes a storable record from a live event and carries it to and from JSON. Encoding and decoding
 * share four key names, which must change together or stored records no longer read back.
 */
#include "analytics/ConcreteEvent.hpp"

#include <tessaline/platform/UUID.hpp>

namespace tessaline {

using platform::Json;

// The identifier is new for each construction, so the same event logged twice gives two separate
// records.
ConcreteEvent::ConcreteEvent(const AnalyticsEvent& event)
    : identifier(platform::UUID().uuidString()), name(event.formattedName()),
      parameters(event.formattedParameters()), creationDate(platform::Date::now()) {}

std::expected<ConcreteEvent, ErrorPtr> ConcreteEvent::decode(const Json& json) {
    platform::json::KeyedReader in(json);
    std::string identifier;
    std::string name;
    AnyCodable::Dictionary parameters;
    platform::Date creationDate;
    in.read("identifier", identifier);
    in.read("name", name);
    in.read("parameters", parameters);
    in.read("creationDate", creationDate);
    // The reads above are checked once, here, before partly filled values can become a record.
    if (!in.ok())
        return std::unexpected(in.error());
    return ConcreteEvent(std::move(identifier), std::move(name), std::move(parameters),
                         creationDate);
}

std::expected<Json, ErrorPtr> ConcreteEvent::encode() const {
    auto encodedParameters = AnyCodable::encodeDictionary(parameters);
    // The prefix puts "parameters" into the error's path, so a failure inside the dictionary can
    // be located from the whole record.
    if (!encodedParameters)
        return std::unexpected(platform::json::prefixed(
            encodedParameters.error(), {platform::json::CodingKey::key("parameters")}));
    auto date = AnyCodable(creationDate).encode();
    if (!date)
        return date;
    Json json = Json::object();
    json["identifier"] = identifier;
    json["name"] = name;
    json["parameters"] = std::move(*encodedParameters);
    json["creationDate"] = std::move(*date);
    return json;
}

} // namespace tessaline

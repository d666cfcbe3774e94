/*
 * Converts an installment option between its JSON and the record, using the same four keys both
 * ways.
 */
#include "foundation/records/Installment.hpp"

namespace tessaline {

std::expected<Installment, ErrorPtr> Installment::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    Installment installment;
    in.read("id", installment.identifier);
    in.read("text", installment.text);
    in.read("numberOfInstallments", installment.number);
    in.read("selected", installment.selected);
    // The reads above report nothing themselves; a failure in one surfaces here as the error, so a
    // half-filled option is not returned.
    return in.finish(std::move(installment));
}

void to_json(platform::Json& json, const Installment& installment) {
    json = platform::Json::object();
    json["id"] = installment.identifier;
    json["text"] = installment.text;
    json["selected"] = installment.selected;
    json["numberOfInstallments"] = installment.number;
}

} // namespace tessaline

/*
 * Returns a copy of the request with the parameters as its JSON body, leaving the caller's request
 * unchanged.
 */
#include "core/networking/JSONParameterEncoder.hpp"

#include <platform/Json.hpp>

namespace tessaline {

platform::net::URLRequest
JSONParameterEncoder::encode(const platform::net::URLRequest& request) const {
    platform::net::URLRequest encoded = request;
    encoded.setValue("application/json", "Content-Type");
    auto body = AnyCodable::encodeDictionary(parameters_);
    if (!body) {
        // Parameters that cannot be encoded also drop any body copied from the request.
        encoded.httpBody.reset();
        return encoded;
    }
    std::string text = platform::json::dump(*body);
    encoded.httpBody = std::vector<std::uint8_t>(text.begin(), text.end());
    return encoded;
}

} // namespace tessaline

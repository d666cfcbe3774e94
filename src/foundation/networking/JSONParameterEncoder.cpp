#include "foundation/networking/JSONParameterEncoder.hpp"

#include <tessaline/platform/Json.hpp>

namespace tessaline {

platform::net::URLRequest JSONParameterEncoder::encode(platform::net::URLRequest request) const {
    request.setValue("application/json", "Content-Type");
    auto& body = request.httpBody.emplace();
    // Plain values are written straight into the body; the others go through the JSON value.
    if (AnyCodable::writeDictionary(body, parameters_))
        return request;
    auto json = AnyCodable::encodeDictionary(parameters_);
    if (!json) {
        request.httpBody.reset();
        return request;
    }
    const std::string text = platform::json::dump(*json);
    body.assign(text.begin(), text.end());
    return request;
}

} // namespace tessaline

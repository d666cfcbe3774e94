#include "foundation/networking/JSONParameterEncoder.hpp"

#include <platform/Json.hpp>

namespace tessaline {

platform::net::URLRequest JSONParameterEncoder::encode(platform::net::URLRequest request) const {
    request.setValue("application/json", "Content-Type");
    std::string text;
    // Plain values are written straight out; the others go through the JSON value.
    if (!AnyCodable::writeDictionary(text, parameters_)) {
        auto body = AnyCodable::encodeDictionary(parameters_);
        if (!body) {
            request.httpBody.reset();
            return request;
        }
        text = platform::json::dump(*body);
    }
    request.httpBody.emplace(text.begin(), text.end());
    return request;
}

} // namespace tessaline

#include "foundation/networking/JSONParameterEncoder.hpp"

#include <platform/Json.hpp>

namespace tessaline {

platform::net::URLRequest JSONParameterEncoder::encode(platform::net::URLRequest request) const {
    request.setValue("application/json", "Content-Type");
    auto body = AnyCodable::encodeDictionary(parameters_);
    if (!body) {
        request.httpBody.reset();
        return request;
    }
    std::string text = platform::json::dump(*body);
    request.httpBody = std::vector<std::uint8_t>(text.begin(), text.end());
    return request;
}

} // namespace tessaline

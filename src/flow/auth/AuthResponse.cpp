/*
 * Reads the token by key; finish() then yields the filled response or the reading error.
 */
#include "flow/auth/AuthResponse.hpp"

namespace tessaline {

std::expected<AuthResponse, ErrorPtr> AuthResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    AuthResponse response;
    in.read("authToken", response.authToken);
    return in.finish(std::move(response));
}

} // namespace tessaline

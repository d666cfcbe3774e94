/*
 * Decodes the sign-in answer by reading two independent fields; the outcome is settled in finish,
 * not after each read.
 */
#include "screens/phone_and_code/AuthenticateWithCodeResponse.hpp"

namespace tessaline {

std::expected<AuthenticateWithCodeResponse, ErrorPtr>
AuthenticateWithCodeResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    AuthenticateWithCodeResponse response;
    in.read("authToken", response.authToken);
    in.read("userId", response.userId);
    return in.finish(std::move(response));
}

} // namespace tessaline

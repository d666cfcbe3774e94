/*
 * Converts the token and its optional user to and from a JSON object under the same two keys;
 * decoding yields the value or an error at `finish`, after both reads.
 */
#include "foundation/identifiers/Auth.hpp"

namespace tessaline {

std::expected<Auth, ErrorPtr> Auth::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    Auth auth;
    in.read("userIdentifier", auth.userIdentifier);
    in.read("authToken", auth.authToken);
    return in.finish(std::move(auth));
}

void to_json(platform::Json& json, const Auth& auth) {
    json = platform::Json::object();
    platform::json::setIfPresent(json, "userIdentifier", auth.userIdentifier);
    json["authToken"] = auth.authToken;
}

} // namespace tessaline

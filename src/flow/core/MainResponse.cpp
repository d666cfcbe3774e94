/*
 * Decodes the checkout answer by reading its fields through one keyed reader, whose finish() then
 * yields either the filled response or an error.
 */
#include "flow/core/MainResponse.hpp"

namespace tessaline {

std::expected<MainResponse, ErrorPtr> MainResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    MainResponse response;
    in.read("checkoutToken", response.checkoutToken);
    in.read("authToken", response.authToken);
    in.read("deviceTrusted", response.deviceTrusted);
    in.read("userId", response.userId);
    return in.finish(std::move(response));
}

} // namespace tessaline

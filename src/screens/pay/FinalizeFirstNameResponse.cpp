/*
 * Decodes the user info answer; the single reads go unchecked, and finish gives either the filled
 * response or the error.
 */
#include "screens/pay/FinalizeFirstNameResponse.hpp"

namespace tessaline {

std::expected<FinalizeFirstNameResponse, ErrorPtr>
FinalizeFirstNameResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    FinalizeFirstNameResponse response;
    in.read("firstName", response.firstName);
    in.read("deviceTrusted", response.deviceTrusted);
    return in.finish(std::move(response));
}

} // namespace tessaline

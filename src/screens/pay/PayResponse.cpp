/*
 * Decodes the payment answer, with the reader collecting any failure until finish returns either
 * the response or the error.
 */
#include "screens/pay/PayResponse.hpp"

namespace tessaline {

std::expected<PayResponse, ErrorPtr> PayResponse::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    PayResponse response;
    in.read("payment", response.payment);
    return in.finish(std::move(response));
}

} // namespace tessaline

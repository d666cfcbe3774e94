/*
 * Describes the request for the buyer's name and device trust, and ties it through Response to the
 * type that decodes the answer.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "screens/pay/FinalizeFirstNameResponse.hpp"

namespace tessaline {

/// GET "user/info", without parameters.
struct FinalizeFirstNameRequest final : HTTPRequest {
    using Response = FinalizeFirstNameResponse;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "user/info"; }
};

} // namespace tessaline

/*
 * Ties the card list call to its reply type; being a GET, it gets the URL encoder from
 * HTTPRequest::parameterEncoder().
 */
#pragma once

#include "application/card/ListCardsResponse.hpp"
#include "core/networking/HTTPRequest.hpp"

namespace tessaline {

/// GET "cards", without parameters.
struct ListCardsRequest final : HTTPRequest {
    using Response = ListCardsResponse;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "cards"; }
};

} // namespace tessaline

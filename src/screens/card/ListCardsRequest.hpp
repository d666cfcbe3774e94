/*
 * Describes the fetch of the saved cards and, through its Response alias, names the type that
 * decodes the answer.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "screens/card/ListCardsResponse.hpp"

namespace tessaline {

/// GET "cards", without parameters.
struct ListCardsRequest final : HTTPRequest {
    using Response = ListCardsResponse;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "cards"; }
};

} // namespace tessaline

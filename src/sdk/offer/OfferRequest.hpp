#pragma once

#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"
#include "sdk/offer/OfferDecoding.hpp"

#include <tessaline/Offer.hpp>

#include <optional>

namespace tessaline {

/// GET "offer". Sent unwrapped: its answer is the envelope itself, none for a null body.
struct OfferRequest final : HTTPRequest {
    using Response = std::optional<APIResponse<Offer>>;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "offer"; }
};

} // namespace tessaline

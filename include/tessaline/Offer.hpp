#pragma once

#include <tessaline/Error.hpp>

#include <platform/Json.hpp>

#include <expected>
#include <string>

namespace tessaline {

/// The offer text the payment server supplies, for the host to show as it sees fit.
struct Offer {
    std::string description;

    /// Reads the required text under "offer".
    static std::expected<Offer, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

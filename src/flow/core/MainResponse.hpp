#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The answer to the purchase posted when a payment flow starts.
struct MainResponse {
    std::string checkoutToken;
    /// The server token.
    std::optional<std::string> authToken;
    std::optional<bool> deviceTrusted;
    std::optional<std::string> userId;

    /// "checkoutToken" is required; the others are none when missing or null.
    static std::expected<MainResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

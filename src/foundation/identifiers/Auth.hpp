#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The server's authentication token, with the purchase's external user it belongs to.
struct Auth {
    std::optional<std::string> userIdentifier = std::nullopt;
    std::string authToken;

    /// "authToken" is required; a missing "userIdentifier" reads as absent.
    static std::expected<Auth, ErrorPtr> decode(const platform::Json& json);
    bool operator==(const Auth&) const = default;
};

/// "userIdentifier" (left out when absent), then "authToken".
void to_json(platform::Json& json, const Auth& auth);

} // namespace tessaline

#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The payload of the token-answering account requests.
struct AuthResponse {
    /// The server token; none when missing or null.
    std::optional<std::string> authToken;

    /// A token of another JSON type fails.
    static std::expected<AuthResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

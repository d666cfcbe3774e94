#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The sign-in answer: the server token and the server's user identifier.
struct AuthenticateWithCodeResponse {
    std::optional<std::string> authToken;
    std::optional<std::string> userId;

    /// Both none when missing or null; a value of another JSON type fails.
    static std::expected<AuthenticateWithCodeResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

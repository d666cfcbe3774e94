#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The payment answer.
struct PayResponse {
    /// The payment token; none when missing or null.
    std::optional<std::string> payment;

    static std::expected<PayResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

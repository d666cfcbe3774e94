#pragma once

#include <tessaline/Error.hpp>

#include <platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The widgets answer: the checkout facts the main service keeps, and the widget type.
struct PaymentViewResponse {
    std::optional<std::string> authToken;
    std::string checkoutToken;
    /// Never none once decoded: a missing or unreadable flag is false.
    std::optional<bool> deviceTrusted;
    std::optional<std::string> userId;
    std::optional<std::string> eventType;

    /// Fails only when the payload is not an object or has no text under "checkoutToken"; every
    /// other field that is missing or of another kind takes its default.
    static std::expected<PaymentViewResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

#pragma once

#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// The widgets answer: the checkout facts the main service keeps, the widget type, and the
/// widgets to draw.
struct PaymentViewResponse {
    std::optional<std::string> authToken;
    std::string checkoutToken;
    /// Never none once decoded: a missing or unreadable flag is false.
    std::optional<bool> deviceTrusted;
    std::optional<std::string> userId;
    std::optional<std::string> eventType;
    /// "buttons", "generics", "cards" and "installments" merged in that order and sorted by
    /// `order` (a stable sort: equal orders keep the merged order). A list that is absent, not an
    /// array, or holds one widget that does not read, adds nothing.
    std::vector<ZembrioPayWidgetPtr> widgets;

    /// Fails only when the payload is not an object or has no text under "checkoutToken"; every
    /// other field that is missing or of another kind takes its default.
    static std::expected<PaymentViewResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline

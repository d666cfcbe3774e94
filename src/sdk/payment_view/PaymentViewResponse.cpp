#include "sdk/payment_view/PaymentViewResponse.hpp"

namespace tessaline {

namespace {
template <class T> std::optional<T> lenient(const platform::Json& json, std::string_view key) {
    auto value = platform::json::optional<T>(json, key);
    return value ? *value : std::nullopt;
}
} // namespace

std::expected<PaymentViewResponse, ErrorPtr>
PaymentViewResponse::decode(const platform::Json& json) {
    auto checkoutToken = platform::json::require<std::string>(json, "checkoutToken");
    if (!checkoutToken)
        return std::unexpected(checkoutToken.error());
    PaymentViewResponse response;
    response.authToken = lenient<std::string>(json, "authToken");
    response.checkoutToken = std::move(*checkoutToken);
    response.deviceTrusted = lenient<bool>(json, "deviceTrusted").value_or(false);
    response.userId = lenient<std::string>(json, "userId");
    response.eventType = lenient<std::string>(json, "eventType");
    return response;
}

} // namespace tessaline

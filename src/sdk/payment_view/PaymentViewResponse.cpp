/*
 * Turns the widgets answer into checkout facts and one sorted widget list. The checkout token is
 * read first, and its absence ends decoding at once. The other facts are read leniently, and the
 * four typed lists are merged behind shared base pointers before sorting.
 */
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <algorithm>

namespace tessaline {

namespace {
using platform::json::lenient;

/// Appends the widgets under `key`; a list that does not read as a whole adds none.
template <class Widget>
void appendList(const platform::Json& json, std::string_view key,
                std::vector<ZembrioPayWidgetPtr>& widgets) {
    // The vector is read as a whole, so one unreadable entry among four drops the other three too.
    auto list = platform::json::require<std::vector<Widget>>(json, key);
    if (!list)
        return;
    for (auto& widget : *list)
        widgets.push_back(std::make_shared<const Widget>(std::move(widget)));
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
    appendList<ZembrioPayButtonWidget>(json, "buttons", response.widgets);
    appendList<ZembrioPayGenericWidget>(json, "generics", response.widgets);
    appendList<ZembrioPayCardWidget>(json, "cards", response.widgets);
    appendList<ZembrioPayInstallmentWidget>(json, "installments", response.widgets);
    // For a button with order 1, a generic with order 0 and a card with order 1, the result is
    // generic, button, card: stability keeps the button ahead of the card.
    std::ranges::stable_sort(response.widgets, std::less{},
                             [](const ZembrioPayWidgetPtr& widget) { return widget->order; });
    return response;
}

} // namespace tessaline

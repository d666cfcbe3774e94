/*
 * Turns the fields of each kit event into the named parameters that are logged. The small helpers
 * at the top reduce optional sources to an optional parameter, so an absent purchase or payment
 * info leaves its key in place with no value. Requested and canceled payments share one builder
 * and differ only in their event names.
 */
#include "analytics/events/KitEvents.hpp"

namespace tessaline {

namespace {

// No purchase, no amount: a context is always made with one, but an event never crashes.
std::optional<AnalyticsFormatableParameter> amountParameter(const PaymentContext& context) {
    if (!context.paymentRequest)
        return std::nullopt;
    return AnalyticsFormatableParameter(context.paymentRequest->amount());
}

// There is no value in two cases: no info at all, or an info whose own revenue is absent.
std::optional<AnalyticsFormatableParameter>
revenueParameter(const std::optional<PaymentInfo>& info) {
    return info ? analytics::optionalParameter(info->revenue) : std::nullopt;
}

std::optional<AnalyticsFormatableParameter>
installmentNumberParameter(const std::optional<PaymentInfo>& info) {
    // Unlike the revenue, the number needs no second check: once there is an info, its installment
    // is read directly.
    if (!info)
        return std::nullopt;
    return AnalyticsFormatableParameter(info->installment.number);
}

} // namespace

// Whatever is not success reads as "ERROR", so a new enumerator would need its own branch here and
// in the parser below.
std::string_view toString(PaymentCompletedStatus status) {
    return status == PaymentCompletedStatus::success ? "SUCCESS" : "ERROR";
}

// The inverse of toString. Case counts: "SUCCESS" gives success, while "Success" gives none.
std::optional<PaymentCompletedStatus> paymentCompletedStatusFromString(std::string_view text) {
    if (text == "SUCCESS")
        return PaymentCompletedStatus::success;
    if (text == "ERROR")
        return PaymentCompletedStatus::error;
    return std::nullopt;
}

AnalyticsParameters SDKInitializedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", marketplaceId},
    };
}

AnalyticsParameters SDKOpenedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Amount", amountParameter(paymentContext)},
    };
}

// The two flags go out as they are; the screen passes through stepParameter because it may be
// absent.
AnalyticsParameters InitCompletedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"First Open", firstOpen},
        {"Safe Device", safeDevice},
        {"First Screen", analytics::stepParameter(firstScreen)},
    };
}

AnalyticsParameters OfferTextRequestedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", marketplaceId},
        {"Has Interacted", hasInteracted},
    };
}

AnalyticsParameters WidgetInitializedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", marketplaceId},
        {"Success", analytics::optionalParameter(success)},
        {"Widget Type", analytics::optionalParameter(widgetType)},
    };
}

// The step that follows the tap is what is sent under "Button Clicked"; this event has no button
// field.
AnalyticsParameters WidgetCellClickedAnalyticsEvent::parameters() const {
    return {
        {"Button Clicked", analytics::stepParameter(next)},
    };
}

// A payment asked for and a payment the buyer backed out of describe the same payment.
static AnalyticsParameters paymentParameters(const PaymentContext& paymentContext,
                                             const std::optional<PaymentInfo>& info) {
    // "Price Paid" and "Installment" come from the info, "Value" from the context's request.
    // Without an info the first two have no value while the amount is still sent. The payment type
    // is a fixed list of one entry.
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Price Paid", revenueParameter(info)},
        {"Value", amountParameter(paymentContext)},
        {"Installment", installmentNumberParameter(info)},
        {"Payment Type", AnalyticsFormatableParameter::List{AnyCodable("CREDIT_CARD")}},
    };
}

AnalyticsParameters PaymentRequestedAnalyticsEvent::parameters() const {
    return paymentParameters(paymentContext, info);
}

AnalyticsParameters PaymentCanceledAnalyticsEvent::parameters() const {
    return paymentParameters(paymentContext, info);
}

AnalyticsParameters PaymentReceivedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Error", error},
        {"Next", analytics::stepParameter(next)},
    };
}

// The status travels as its text, so renaming a text in toString also changes what this event
// sends.
AnalyticsParameters PaymentCompletedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Payment Status", toString(status)},
    };
}

} // namespace tessaline

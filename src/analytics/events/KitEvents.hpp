/*
 * Declares the records for the kit's start, its widget and the stages of a payment. Each record
 * owns copies of what it was given, names itself through a static eventName and builds its
 * parameters on request from its fields. The event name is thus available without an instance,
 * while name() serves callers that hold only the base. The fields are public and mutable, so a
 * change made before parameters() is called shows in its result.
 */
#pragma once

#include "analytics/AnalyticsEvent.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

// The kit's own milestones and the payment's progress.

/// How the host answered the payment's authorization.
enum class PaymentCompletedStatus { success, error };

/// "SUCCESS", "ERROR".
std::string_view toString(PaymentCompletedStatus status);
/// Exact match of a raw text; none for any other text.
std::optional<PaymentCompletedStatus> paymentCompletedStatusFromString(std::string_view text);

/// "Sdk Initialized"
class SDKInitializedAnalyticsEvent final
    : public AnalyticsEventRecord<SDKInitializedAnalyticsEvent> {
public:
    // The view refers to a string literal, which lives as long as the program, so it can be kept
    // without copying.
    static constexpr std::string_view eventName = "Sdk Initialized";

    explicit SDKInitializedAnalyticsEvent(std::string marketplaceId)
        : marketplaceId(std::move(marketplaceId)) {}

    std::string marketplaceId;

    // Returns an owned string, so the result does not depend on the record's lifetime.
    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Sdk Opened"
class SDKOpenedAnalyticsEvent final : public AnalyticsEventRecord<SDKOpenedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Sdk Opened";

    // Taken by value and moved into the field: a caller that passes a temporary or a moved context
    // avoids a copy.
    explicit SDKOpenedAnalyticsEvent(PaymentContext paymentContext)
        : paymentContext(std::move(paymentContext)) {}

    // The record keeps the whole context, but only the marketplace id and the request's amount
    // reach the parameters.
    PaymentContext paymentContext;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Init Completed"
class InitCompletedAnalyticsEvent final : public AnalyticsEventRecord<InitCompletedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Init Completed";

    // The two flags sit side by side and have the same type, so swapping them at a call compiles
    // and reports each under the other's key.
    InitCompletedAnalyticsEvent(PaymentContext paymentContext, bool firstOpen, bool safeDevice,
                                std::optional<Step> firstScreen)
        : paymentContext(std::move(paymentContext)), firstOpen(firstOpen), safeDevice(safeDevice),
          firstScreen(std::move(firstScreen)) {}

    PaymentContext paymentContext;
    bool firstOpen;
    bool safeDevice;
    // May be absent; "First Screen" is then still listed among the parameters.
    std::optional<Step> firstScreen;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Offer Text Requested"
class OfferTextRequestedAnalyticsEvent final
    : public AnalyticsEventRecord<OfferTextRequestedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Offer Text Requested";

    // This event takes the bare marketplace id rather than a payment context, so it can be logged
    // where no payment exists yet.
    OfferTextRequestedAnalyticsEvent(std::string marketplaceId, bool hasInteracted)
        : marketplaceId(std::move(marketplaceId)), hasInteracted(hasInteracted) {}

    std::string marketplaceId;
    bool hasInteracted;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Widget Initialized"
class WidgetInitializedAnalyticsEvent final
    : public AnalyticsEventRecord<WidgetInitializedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Widget Initialized";

    // Both optionals must be passed explicitly, as there are no defaults; std::nullopt states that
    // a value is not known.
    WidgetInitializedAnalyticsEvent(std::string marketplaceId, std::optional<bool> success,
                                    std::optional<std::string> widgetType)
        : marketplaceId(std::move(marketplaceId)), success(std::move(success)),
          widgetType(std::move(widgetType)) {}

    std::string marketplaceId;
    // Three states: true, false and absent. Absent must not be folded into false, since the
    // parameters keep them apart.
    std::optional<bool> success;
    std::optional<std::string> widgetType;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Widget - Cell Clicked"
class WidgetCellClickedAnalyticsEvent final
    : public AnalyticsEventRecord<WidgetCellClickedAnalyticsEvent> {
public:
    // The spaces and hyphen belong to the name that is sent; anything matching on it needs the
    // exact text.
    static constexpr std::string_view eventName = "Widget - Cell Clicked";

    explicit WidgetCellClickedAnalyticsEvent(std::optional<Step> next) : next(std::move(next)) {}

    // The record's only data, sent under "Button Clicked"; no marketplace id goes with this event.
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Payment Requested"
class PaymentRequestedAnalyticsEvent final
    : public AnalyticsEventRecord<PaymentRequestedAnalyticsEvent> {
public:
    // This name is what tells a requested payment from a canceled one, since both send the same
    // set of parameters.
    static constexpr std::string_view eventName = "Payment Requested";

    PaymentRequestedAnalyticsEvent(PaymentContext paymentContext, std::optional<PaymentInfo> info)
        : paymentContext(std::move(paymentContext)), info(std::move(info)) {}

    PaymentContext paymentContext;
    // Supplies the revenue and the installment number. When it is absent both lose their value,
    // but the amount from the context remains.
    std::optional<PaymentInfo> info;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Payment Canceled"
class PaymentCanceledAnalyticsEvent final
    : public AnalyticsEventRecord<PaymentCanceledAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Payment Canceled";

    // Takes the same arguments as the requested event, so one context and info can serve both.
    PaymentCanceledAnalyticsEvent(PaymentContext paymentContext, std::optional<PaymentInfo> info)
        : paymentContext(std::move(paymentContext)), info(std::move(info)) {}

    PaymentContext paymentContext;
    // Optional because the event can be built without payment details; the shared builder handles
    // the absent case.
    std::optional<PaymentInfo> info;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Payment Received"
class PaymentReceivedAnalyticsEvent final
    : public AnalyticsEventRecord<PaymentReceivedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Payment Received";

    // The flag stands between the context and the step, and the order of the initializers matches
    // the order of the fields, which is the order C++ initializes them in.
    PaymentReceivedAnalyticsEvent(PaymentContext paymentContext, bool error,
                                  std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), error(error), next(std::move(next)) {}

    PaymentContext paymentContext;
    // Sent unchanged under "Error": true reports an error, the reverse sense of the "Success"
    // flags in other events.
    bool error;
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Payment Completed"
class PaymentCompletedAnalyticsEvent final
    : public AnalyticsEventRecord<PaymentCompletedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Payment Completed";

    PaymentCompletedAnalyticsEvent(PaymentContext paymentContext, PaymentCompletedStatus status)
        : paymentContext(std::move(paymentContext)), status(status) {}

    PaymentContext paymentContext;
    // Kept as the enumeration and turned into "SUCCESS" or "ERROR" only when the parameters are
    // built.
    PaymentCompletedStatus status;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

} // namespace tessaline

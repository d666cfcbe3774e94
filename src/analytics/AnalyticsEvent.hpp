#pragma once

#include "analytics/AnalyticsFormatableParameter.hpp"
#include "foundation/helpers/AnyCodable.hpp"
#include "foundation/step/Step.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

struct Installment;

/// An event's parameters: every key is present; an entry without a value has its key and no
/// value. The order carries no meaning.
using AnalyticsParameters = std::map<std::string, std::optional<AnalyticsFormatableParameter>>;

/// One analytics event: a value record with a fixed name and parameters computed from its
/// fields. The pipeline reads an event only through `formattedName` and `formattedParameters`.
class AnalyticsEvent {
public:
    virtual ~AnalyticsEvent() = default;

    /// The event's name as sent; a constant per event type.
    virtual std::string name() const = 0;
    /// Built anew on every read.
    virtual AnalyticsParameters parameters() const = 0;
    /// A copy of this event, for the work queued with it.
    virtual std::shared_ptr<const AnalyticsEvent> clone() const = 0;

    /// The name, unchanged.
    std::string formattedName() const { return name(); }
    /// The parameters with capitalized keys and formatted values; an entry without a value stays
    /// in the result as an absent value. Reads `parameters()` once.
    AnyCodable::Dictionary formattedParameters() const;

protected:
    AnalyticsEvent() = default;
    AnalyticsEvent(const AnalyticsEvent&) = default;
    AnalyticsEvent& operator=(const AnalyticsEvent&) = default;
};

/// The base of every event record: copies itself as its own type.
template <class Derived> class AnalyticsEventRecord : public AnalyticsEvent {
public:
    std::shared_ptr<const AnalyticsEvent> clone() const override {
        return std::make_shared<const Derived>(static_cast<const Derived&>(*this));
    }
};

namespace analytics {

/// What the value of "paymentData" becomes in a step sent to analytics.
inline constexpr std::string_view paymentTokenMask = "***";

/// A step as an event parameter: its text as the step writer writes it, with the payment token
/// under "paymentData" masked; no value for an absent step.
std::optional<AnalyticsFormatableParameter> stepParameter(const std::optional<Step>& step);
/// An installment option as an event parameter: its count; no value when absent.
std::optional<AnalyticsFormatableParameter>
installmentParameter(const std::optional<Installment>& installment);

/// An optional value as an event parameter.
template <class T>
std::optional<AnalyticsFormatableParameter> optionalParameter(const std::optional<T>& value) {
    if (!value)
        return std::nullopt;
    return AnalyticsFormatableParameter(*value);
}

} // namespace analytics

} // namespace tessaline

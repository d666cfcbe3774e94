#include "analytics/AnalyticsEvent.hpp"

#include "foundation/records/Installment.hpp"
#include "foundation/step/StepParser.hpp"

namespace tessaline {

AnyCodable::Dictionary AnalyticsEvent::formattedParameters() const {
    AnyCodable::Dictionary result;
    for (const auto& [key, value] : parameters()) {
        // Two keys that capitalize alike leave the one met last.
        auto formatted = value ? value->formattedParameter() : AnyCodable();
        auto capitalized = detail::capitalized(key);
        if (auto found = result.find(capitalized); found != result.end())
            found->second = std::move(formatted);
        else
            result.emplace(std::move(capitalized), std::move(formatted));
    }
    return result;
}

namespace analytics {

std::optional<AnalyticsFormatableParameter> stepParameter(const std::optional<Step>& step) {
    if (!step)
        return std::nullopt;
    // The token handed to the host must reach neither the buffer file nor the collector.
    if (auto token = step->context.find("paymentData"); token != step->context.end()) {
        Step masked = *step;
        masked.context.insert_or_assign("paymentData", std::string(paymentTokenMask));
        return AnalyticsFormatableParameter(StepParser::deParse(masked));
    }
    return AnalyticsFormatableParameter(StepParser::deParse(*step));
}

std::optional<AnalyticsFormatableParameter>
installmentParameter(const std::optional<Installment>& installment) {
    if (!installment)
        return std::nullopt;
    return AnalyticsFormatableParameter(installment->number);
}

} // namespace analytics

} // namespace tessaline

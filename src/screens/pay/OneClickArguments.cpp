/*
 * Reads the one-click step's context value by value and gives up at the first required one that is
 * missing or unreadable, so callers get either a complete result or none. A missing timeout or
 * revenue does not stop it.
 */
#include "screens/pay/OneClickArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessaline {

namespace {

// Turns milliseconds into seconds: 2500 gives 2.5 and -200 gives 0.0, while a missing value gives
// 1.0.
double countdown(const StepContext& context) {
    const auto timeout = fromStepContext<double>(context, "timeout");
    // NaN and infinities would leave the countdown's arithmetic undefined.
    if (!timeout || !std::isfinite(*timeout))
        return 1.0;
    return *timeout < 0 ? 0.0 : *timeout / 1000.0;
}

} // namespace

std::optional<OneClickArguments> OneClickArguments::fromContext(const StepContext& context) {
    const double cancelDuration = countdown(context);
    const auto url = fromStepContext<platform::URL>(context, "errorNext");
    if (!url)
        return std::nullopt;
    // Two checks apply to this value: it must read as a URL, and that URL must then parse as a
    // step.
    auto errorNext = StepParser::parse(*url);
    if (!errorNext)
        return std::nullopt;
    auto loadingText = fromStepContext<std::string>(context, "loadingText");
    if (!loadingText)
        return std::nullopt;
    auto cancelText = fromStepContext<std::string>(context, "cancelText");
    if (!cancelText)
        return std::nullopt;
    auto paymentList = fromStepContext<std::vector<PaymentMethodPtr>>(context, "paymentList");
    if (!paymentList)
        return std::nullopt;
    auto installment = fromStepContext<Installment>(context, "installment");
    if (!installment)
        return std::nullopt;
    // Kept as an optional and passed on as it is, so an absent revenue stays distinct from zero.
    const auto revenue = fromStepContext<std::int64_t>(context, "revenue");
    return OneClickArguments{
        .cancelDuration = cancelDuration,
        .errorNext = std::move(*errorNext),
        .viewConfiguration = {std::move(*loadingText), std::move(*cancelText)},
        .paymentInfo = {std::move(*paymentList), std::move(*installment), revenue},
    };
}

} // namespace tessaline

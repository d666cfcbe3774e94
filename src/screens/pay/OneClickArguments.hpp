#pragma once

#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/Step.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// The one-click screen's texts: while the countdown runs and after a cancel.
struct OneClickViewConfiguration {
    std::string loadingText;
    std::string cancelText;
};

/// What the server's one-click step describes: the countdown, the step taken after a cancel or
/// a failed payment, the texts, and the payment.
struct OneClickArguments {
    /// Seconds before the payment is posted.
    double cancelDuration = 1.0;
    std::optional<Step> errorNext;
    OneClickViewConfiguration viewConfiguration;
    PaymentInfo paymentInfo;

    /// "timeout" (milliseconds; 1 s when missing or not a finite number, 0 when negative),
    /// "errorNext" (a step text), "loadingText", "cancelText", "paymentList" and "installment"
    /// are required, "revenue" optional. None when a required value is missing or unreadable.
    static std::optional<OneClickArguments> fromContext(const StepContext& context);
};

} // namespace tessaline

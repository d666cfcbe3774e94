#pragma once

#include "foundation/step/Step.hpp"

#include <tessaline/PaymentAuthorizationResult.hpp>

#include <optional>

namespace tessaline {

/// A screen that posted a payment and shows the host's answer to its authorization.
class PaymentAuthorizationHandler {
public:
    virtual ~PaymentAuthorizationHandler() = default;

    /// The host's answer and the step to show after a successful authorization, when the
    /// finish step names one.
    virtual void handle(const PaymentAuthorizationResult& authorizatinResult,
                        std::optional<Step> next) = 0;
};

} // namespace tessaline

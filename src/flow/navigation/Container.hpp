#pragma once

#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

namespace tessaline {

/// A screen coordinator's facts: the step that opened it, the purchase, and whether the screen
/// may be left backwards.
class Container {
public:
    virtual ~Container() = default;
    virtual const Step& step() const = 0;
    virtual const PaymentContext& paymentContext() const = 0;
    virtual bool canHaveBackNavigation() const = 0;
};

} // namespace tessaline

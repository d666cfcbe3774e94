#pragma once

#include "foundation/step/Step.hpp"

#include <functional>
#include <memory>

namespace tessaline {

class StepNavigator;

/// The screen that starts a payment flow (the payment sheet), as the main handler needs it while
/// the purchase is posted.
class PaymentScreen {
public:
    virtual ~PaymentScreen() = default;

    /// Shows the loading state.
    virtual void loading() = 0;
    /// Shows the opening status for the flow's first step, then runs `completion`.
    virtual void render(const Step& step, bool deviceTrusted, std::function<void()> completion) = 0;
    /// This screen's own flow, while it lives.
    virtual std::shared_ptr<StepNavigator> navigator() const = 0;
};

} // namespace tessaline

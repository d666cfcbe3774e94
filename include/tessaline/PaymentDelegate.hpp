#pragma once

#include <tessaline/Export.hpp>

#include <functional>

#include <tessaline/Payment.hpp>
#include <tessaline/PaymentAuthorizationResult.hpp>
#include <tessaline/PaymentCompletionResult.hpp>

namespace tessaline {

class PaymentViewController;

/// What the host implements to receive a payment flow's outcomes. The kit holds it weakly.
class TESSALINE_EXPORT PaymentDelegate {
public:
    virtual ~PaymentDelegate() = default;

    /// The flow's final outcome, called once per controller whatever the host has made or
    /// presented since, and only once nothing the kit presented covers the sheet and no
    /// dismissal of the sheet is under way, so that dismissing the controller from here takes
    /// the sheet down. A sheet the host dismissed may still report (see PaymentViewController),
    /// or, with nothing under way, never. The host dismisses the controller; the kit never does.
    virtual void paymentViewControllerDidFinishWith(PaymentViewController& controller,
                                                    const PaymentCompletionResult& result) = 0;

    /// The flow has a payment token. Call the completion once, on the main thread: a later call
    /// is ignored. From this request until the completion is called the sheet waits and the
    /// buyer cannot leave it (its close button does nothing): the flow's outcome is this
    /// payment's. So always call the completion, with a refusal when the authorization fails;
    /// if your authorization can hang, give it a time limit of your own and answer when it runs
    /// out.
    virtual void paymentViewControllerDidRequestAuthorizationFor(
        PaymentViewController& controller, const Payment& payment,
        std::function<void(PaymentAuthorizationResult)> completion) = 0;
};

} // namespace tessaline

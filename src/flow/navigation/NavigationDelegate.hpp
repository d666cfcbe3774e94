#pragma once

#include <tessaline/Error.hpp>
#include <tessaline/Payment.hpp>
#include <tessaline/PaymentAuthorizationResult.hpp>

#include <functional>

namespace tessaline {

/// Receives the ends of a payment flow from its step navigator.
class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;

    /// The user left the flow.
    virtual void cancel() = 0;
    /// The flow ended well.
    virtual void finish() = 0;
    /// The flow failed, with the error when there is one.
    virtual void abort(ErrorPtr error) = 0;
    /// The host must authorize the payment and report through the completion.
    virtual void authorizePayment(const Payment& payment,
                                  std::function<void(PaymentAuthorizationResult)> completion) = 0;
    /// Whether the flow may still end as canceled; once not, it ends with the outcome of the
    /// payment under way.
    virtual bool canCancel() const { return true; }
    /// The host took the sheet down while the flow still had a screen to show: the flow ends
    /// there, as the delegate sees fit.
    virtual void sheetWasTakenDown() {}
};

} // namespace tessaline

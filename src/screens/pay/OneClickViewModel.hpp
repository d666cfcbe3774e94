#pragma once

#include "flow/base/ViewModelDelegate.hpp"
#include "screens/pay/OneClickArguments.hpp"
#include "screens/pay/PaymentMaker.hpp"

#include <tessaline/platform/dispatch/Timer.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace tessaline {

/// The one-click screen's controller as its model sees it. Held weakly.
class OneClickDelegate : public ViewModelDelegate {
public:
    /// The countdown was cancelled; `completion` goes to the cancel's step.
    virtual void willCancel(std::function<void()> completion) = 0;
    /// The countdown ran out; the payment goes out now.
    virtual void willExecutePaymentRequest() = 0;
};

/// The one-click screen's model: reads its step once, and when its countdown runs out posts the
/// payment without password (PaymentMaker). Every failure reaches `failureHandler` as an
/// APIError whose step is the step's "errorNext". The scheduled countdown keeps this model alive
/// until it runs out or is stopped. Main thread only.
class OneClickViewModel : public PaymentMaker {
public:
    OneClickViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                      PaymentContext paymentContext);

    /// The delegate, when it is a OneClickDelegate: one link serves both roles.
    std::shared_ptr<OneClickDelegate> oneClickDelegate() const;
    void setOneClickDelegate(std::weak_ptr<OneClickDelegate> delegate) {
        setDelegate(std::move(delegate));
    }

    const std::optional<OneClickArguments>& arguments() const { return arguments_; }
    void setSuccessHandler(PaymentSuccessHandler handler) { successHandler_ = std::move(handler); }
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }
    /// Whether a countdown is scheduled (not while it is paused).
    bool isCountingDown() const { return timer_ != nullptr; }

    /// Schedules the countdown of the arguments' length, replacing an earlier one; nothing
    /// without arguments.
    void startCountdown();
    /// Holds a running countdown with the time it has left; nothing is posted meanwhile.
    void pauseCountdown();
    /// Goes on with a paused countdown for the time it had left; nothing otherwise.
    void resumeCountdown();
    /// Drops the countdown for good, running or paused; nothing is posted.
    void stopCountdown();
    /// The countdown's end: posts the payment. Without arguments or a success handler, fails
    /// with InternalError::missingParameter towards the checkout summary.
    void executeRequest();
    /// Stops the countdown and tells the delegate, whose completion goes to "errorNext".
    void cancel();

private:
    std::weak_ptr<OneClickViewModel> weakSelf();
    void schedule(double seconds);

    PaymentSuccessHandler successHandler_;
    FailureHandler failureHandler_;
    std::optional<OneClickArguments> arguments_;
    std::shared_ptr<platform::Timer> timer_;
    // When the running countdown ends, on the process clock.
    double deadline_ = 0;
    // What a paused countdown has left.
    std::optional<double> remaining_;
};

} // namespace tessaline

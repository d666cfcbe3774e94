/*
 * Runs a countdown that ends in a payment post or a cancel. Starting and resuming both arm a
 * one-shot timer and note its deadline, and pausing turns that deadline into the time left. A set
 * timer_ means running, a set remaining_ means paused, neither means idle, and the two are not set
 * together. The handlers must be in place before the timer fires, because executeRequest reads
 * them at that moment.
 */
#include "screens/pay/OneClickViewModel.hpp"

#include "flow/error/ViewController+Error.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/networking/APIError.hpp"

#include <tessaline/platform/Clock.hpp>

#include <algorithm>
#include <utility>

namespace tessaline {

namespace {

/// The failure as the server's own error, leading to `next`: a server error keeps its
/// description, a transport or internal error takes its alert's text, any other error its own
/// description.
ErrorPtr asAPIError(const ErrorPtr& error, Step next) {
    // A null error leaves the description empty, and the result still carries the step.
    std::string description;
    if (error)
        description = alertMessage(error).value_or(error->description());
    return std::make_shared<APIError>(std::move(description), std::move(next));
}

} // namespace

OneClickViewModel::OneClickViewModel(Step step, std::shared_ptr<APIClient> client,
                                     Persistence persistence, PaymentContext paymentContext)
    : PaymentMaker(std::move(step), std::move(client), std::move(persistence),
                   std::move(paymentContext)),
      arguments_(OneClickArguments::fromContext(this->step().context)) {}

std::weak_ptr<OneClickViewModel> OneClickViewModel::weakSelf() {
    return std::static_pointer_cast<OneClickViewModel>(weak_from_this().lock());
}

std::shared_ptr<OneClickDelegate> OneClickViewModel::oneClickDelegate() const {
    return std::dynamic_pointer_cast<OneClickDelegate>(delegate());
}

void OneClickViewModel::startCountdown() {
    if (!arguments_)
        return;
    stopCountdown();
    schedule(arguments_->cancelDuration);
}

void OneClickViewModel::schedule(double seconds) {
    auto self = weakSelf().lock();
    deadline_ = platform::clock().now() + seconds;
    timer_ = platform::Timer::scheduledTimer(seconds, /*repeats=*/false,
                                             [self](platform::Timer&) { self->executeRequest(); });
}

// Taking the timer out first makes a second pause return early, so it cannot overwrite the time
// already saved. A 5 s countdown paused after 3.2 s keeps 1.8 s; a deadline that has already
// passed gives 0, not a negative delay.
void OneClickViewModel::pauseCountdown() {
    auto timer = std::exchange(timer_, nullptr);
    if (!timer)
        return;
    timer->invalidate();
    remaining_ = std::max(0.0, deadline_ - platform::clock().now());
}

void OneClickViewModel::resumeCountdown() {
    // Emptying remaining_ here keeps a second resume from arming another timer.
    if (auto left = std::exchange(remaining_, std::nullopt))
        schedule(*left);
}

void OneClickViewModel::stopCountdown() {
    remaining_.reset();
    if (auto timer = std::exchange(timer_, nullptr))
        timer->invalidate();
}

void OneClickViewModel::executeRequest() {
    stopCountdown();
    // A missing errorNext also ends here: later failures would have no step to lead to.
    if (!arguments_ || !arguments_->errorNext || !successHandler_) {
        if (failureHandler_)
            failureHandler_(asAPIError(InternalError::missingParameter(),
                                       Step(Module::finalize, std::nullopt, step().context)));
        return;
    }
    // Told before the submit, so the delegate hears of the request ahead of its answer.
    if (auto receiver = oneClickDelegate())
        receiver->willExecutePaymentRequest();
    // The failure callback owns copies of the handler and the step, so it does not need this model
    // to be alive.
    submit(arguments_->paymentInfo, std::nullopt, successHandler_,
           [failureHandler = failureHandler_, next = *arguments_->errorNext](ErrorPtr error) {
               if (failureHandler)
                   failureHandler(asAPIError(error, next));
           });
}

void OneClickViewModel::cancel() {
    stopCountdown();
    auto receiver = oneClickDelegate();
    if (!receiver)
        return;
    // The weak capture lets the model go while the delegate still holds the completion, which then
    // does nothing.
    receiver->willCancel([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self || !self->arguments_ || !self->arguments_->errorNext)
            return;
        if (auto delegate = self->delegate())
            delegate->viewModelNavigateNext(*self->arguments_->errorNext);
    });
}

} // namespace tessaline

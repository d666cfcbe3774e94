/*
 * Loads the widgets for the purchase and passes a tapped step on to the core and the host.
 * Authentication is handled before the request goes out, and the answer is stored before the
 * success handler runs, so the handler can already read the new widgets.
 */
#include "sdk/payment_view/PaymentViewModel.hpp"

#include "sdk/ZembrioPayCore.hpp"
#include "sdk/payment_view/PaymentViewRequest.hpp"

namespace tessaline {

void PaymentViewModel::loadContent(SuccessHandler successHandler, FailureHandler failureHandler) {
    const auto& purchase = paymentContext().paymentRequest;
    manageAuthentication(purchase->externalUserIdentifier());

    // With loads 1 and 2 in flight, answer 1 finds latestLoad_ at 2 and is dropped, whichever
    // arrives first.
    const auto load = ++latestLoad_;
    std::weak_ptr<PaymentViewModel> weakSelf =
        std::static_pointer_cast<PaymentViewModel>(shared_from_this());
    setup(
        PaymentViewRequest(purchase),
        [weakSelf, load, successHandler = std::move(successHandler)](
            PaymentViewResponse payload, std::optional<Step> next, std::function<void()> go) {
            auto self = weakSelf.lock();
            // The check for a stale load needs a living model; once the model is gone, the handler
            // still runs.
            if (self) {
                if (load != self->latestLoad_)
                    return;
                self->widgets_ = std::move(payload.widgets);
                self->widgetType_ = std::move(payload.eventType);
            }
            if (successHandler)
                successHandler(std::move(next), std::move(go));
        },
        [weakSelf, load, failureHandler = std::move(failureHandler)](ErrorPtr error) {
            if (auto self = weakSelf.lock(); self && load != self->latestLoad_)
                return;
            if (failureHandler)
                failureHandler(std::move(error));
        });
}

void PaymentViewModel::requestFlow(const std::optional<Step>& next) {
    if (!next)
        return;
    // The step is set before the delegate is called, so a host that starts the flow inside the
    // callback finds it in place.
    if (auto core = core_.lock())
        core->setNext(*next);
    if (auto delegate = viewDelegate_.lock())
        delegate->paymentViewDidRequestToStartFlow();
}

} // namespace tessaline

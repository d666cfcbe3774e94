/*
 * Runs the first-name and checkout requests side by side and joins them in a dispatch group, whose
 * notification decides whether the load succeeded. The checkout answer passes through setInfo,
 * which keeps the summary and the payment derived from it in step. That summary also supplies the
 * card and installment for the next load when the step names none.
 */
#include "screens/pay/FinalizeViewModel.hpp"

#include "screens/pay/FinalizeFirstNameRequest.hpp"
#include "screens/pay/FinalizeInfoRequest.hpp"

#include <tessaline/platform/dispatch/DispatchGroup.hpp>

#include <utility>

namespace tessaline {

// The arguments are read from the base's stored step, because the `step` parameter has already
// been moved from by then.
FinalizeViewModel::FinalizeViewModel(Step step, std::shared_ptr<APIClient> client,
                                     Persistence persistence, PaymentContext paymentContext)
    : PaymentMaker(std::move(step), std::move(client), std::move(persistence),
                   std::move(paymentContext)),
      argument_(FinalizeArguments::fromStepContext(this->step().context)) {}

std::weak_ptr<FinalizeViewModel> FinalizeViewModel::weakSelf() {
    return std::static_pointer_cast<FinalizeViewModel>(weak_from_this().lock());
}

void FinalizeViewModel::load(std::function<void()> successHandler, FailureHandler failureHandler) {
    std::optional<std::string> card = argument_.cardIdentifier;
    // Card and installment fall back separately. If the step names only an installment and the
    // last answer selected card A, a reload asks for A with the step's installment. On a first
    // load, whatever the step leaves out stays empty.
    if (!card && info_ && info_->selectedCard)
        card = info_->selectedCard->identifier;
    std::optional<Installment> installment = argument_.installment;
    if (!installment && info_)
        installment = info_->currentInstallment();

    auto fail = [failureHandler = std::move(failureHandler)](ErrorPtr error) {
        if (failureHandler)
            failureHandler(std::move(error));
    };
    // Set by the checkout request alone: the user request's failure is reported but does not
    // keep the summary from being drawn.
    auto checkoutFailed = std::make_shared<bool>(false);
    platform::DispatchGroup group;
    auto weak = weakSelf();

    // Entered before sending, so that an early answer cannot leave the group before it was
    // entered.
    group.enter();
    client()->sendEnveloped(
        FinalizeFirstNameRequest{},
        [weak, group](APIResponse<FinalizeFirstNameResponse> response) mutable {
            if (auto self = weak.lock()) {
                self->firstName_ = response.payload ? response.payload->firstName : "";
                self->persistence().write(response.payload && response.payload->deviceTrusted,
                                          Persistence::deviceTrusted, StorageExpiry::never());
            }
            // Outside the check on the model: skipping it when the model has gone would keep the
            // group from ever completing.
            group.leave();
        },
        [fail, group](ErrorPtr error) mutable {
            fail(std::move(error));
            group.leave();
        });

    group.enter();
    client()->sendEnveloped(
        FinalizeInfoRequest(std::move(card), std::move(installment)),
        [weak, group](APIResponse<FinalizeInfo> response) mutable {
            if (auto self = weak.lock())
                self->setInfo(std::move(response.payload));
            group.leave();
        },
        [fail, group, checkoutFailed](ErrorPtr error) mutable {
            *checkoutFailed = true;
            // The flag is set and the failure reported before leaving, since the last leave
            // releases the notification that reads the flag.
            fail(std::move(error));
            group.leave();
        });

    group.notify([successHandler = std::move(successHandler), checkoutFailed] {
        if (!*checkoutFailed && successHandler)
            successHandler();
    });
}

void FinalizeViewModel::setInfo(std::optional<FinalizeInfo> info) {
    info_ = std::move(info);
    // Cleared before the early returns, so a new summary without a card or installment cannot be
    // paid with the previous payment.
    paymentInfo_.reset();
    if (!info_ || !info_->selectedCard)
        return;
    auto installment = info_->currentInstallment();
    if (!installment)
        return;
    // The amount charged comes from the payment request in the context, while the card,
    // installment and revenue come from the answer.
    paymentInfo_ = PaymentInfo{
        {PaymentMethod::create(info_->selectedCard->identifier,
                               paymentContext().paymentRequest->amount())},
        std::move(*installment),
        info_->revenue,
    };
}

} // namespace tessaline

/*
 * Posts a payment and turns the server's answer into an enriched next step for the caller. The
 * answer passes two checks before the stored checkout token is cleared, so a rejected answer
 * leaves the token in place.
 */
#include "screens/pay/PaymentMaker.hpp"

#include "foundation/errors/InternalError.hpp"
#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "screens/pay/PayRequest.hpp"

#include <memory>
#include <utility>

namespace tessaline {

void PaymentMaker::submit(PaymentInfo paymentInfo, std::optional<std::string> password,
                          PaymentSuccessHandler successHandler, FailureHandler failureHandler) {
    // Must be built before the lambda below moves paymentInfo away, since it copies the list and
    // the installment from it.
    PayRequest request(paymentInfo.paymentList, paymentInfo.installment.identifier,
                       std::move(password));
    auto fail = [failureHandler](ErrorPtr error) {
        if (failureHandler)
            failureHandler(std::move(error));
    };
    auto answered = [weakSelf = weak_from_this(), paymentInfo = std::move(paymentInfo),
                     successHandler = std::move(successHandler),
                     fail](std::optional<PayResponse> payload, std::optional<Step> next,
                           Continuation continuation) {
        // The step is checked first, so an answer lacking both step and payload reports noStep.
        if (!next)
            return fail(InternalError::noStep());
        if (!payload)
            return fail(InternalError::missingPayload());

        Step step = std::move(*next);
        if (auto self = weakSelf.lock()) {
            self->persistence().clear(Persistence::checkoutToken);
            // A payment token means the payment went through; without one the whole payment
            // travels on in the context for the next screen to use.
            StepContext addition = payload->payment
                                       ? StepContext{{"paymentData", *payload->payment}}
                                       : asStepContext(paymentInfo, "paymentInfo");
            step.context = std::move(step.context) + addition;
        }
        if (successHandler)
            successHandler(step, [continuation = std::move(continuation), step] {
                continuation(step);
            });
    };
    ViewModel::submit(request, OnSuccess<PayResponse>(std::move(answered)), std::move(fail));
}

} // namespace tessaline

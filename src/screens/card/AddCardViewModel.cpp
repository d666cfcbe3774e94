/*
 * Holds the card of the latest attempt and sends it as an AddCardRequest. The controller sets the
 * card first and then submits; the outcome reaches exactly the handlers passed to that call,
 * either of which may be empty.
 */
#include "screens/card/AddCardViewModel.hpp"

#include "foundation/errors/InternalError.hpp"
#include "screens/card/AddCardRequest.hpp"

#include <utility>

namespace tessaline {

// The parameter step has been moved from by the time arguments_ is set, so the arguments are read
// from the base class's step through this->step().
AddCardViewModel::AddCardViewModel(Step step, std::shared_ptr<APIClient> client,
                                   Persistence persistence, PaymentContext paymentContext)
    : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                    std::move(paymentContext)),
      arguments_(AddCardArguments::fromStepContext(this->step().context)) {}

void AddCardViewModel::submit(AddCardSuccessHandler successHandler, FailureHandler failureHandler) {
    if (!cardAddition_) {
        if (failureHandler)
            failureHandler(InternalError::missingParameter());
        return;
    }
    // The decoded response is ignored; just the next step and the continuation are passed on.
    ViewModel::submit(
        AddCardRequest(*cardAddition_),
        OnSuccess<AddCardResponse>([successHandler = std::move(successHandler)](
                                       std::optional<AddCardResponse>, std::optional<Step> next,
                                       Continuation continuation) {
            if (successHandler)
                successHandler(std::move(next), std::move(continuation));
        }),
        std::move(failureHandler));
}

} // namespace tessaline

/*
 * Turns the step's context into optional arguments at construction, once PaymentMaker has taken
 * over the step and the other dependencies.
 */
#include "screens/pay/FinalizeConfirmationViewModel.hpp"

#include "foundation/step/StepContextualizable.hpp"

#include <utility>

namespace tessaline {

FinalizeConfirmationViewModel::FinalizeConfirmationViewModel(Step step,
                                                             std::shared_ptr<APIClient> client,
                                                             Persistence persistence,
                                                             PaymentContext paymentContext)
    : PaymentMaker(std::move(step), std::move(client), std::move(persistence),
                   std::move(paymentContext)) {
    // Goes through this->step() because the parameter of the same name was moved into the base and
    // no longer holds the context.
    if (auto info = fromStepContext<PaymentInfo>(this->step().context, "paymentInfo"))
        arguments_ = FinalizeConfirmationArguments{std::move(*info)};
}

} // namespace tessaline

/*
 * Builds the checkout summary's step from a chosen option. The card comes from this coordinator's
 * own step, the animation flag from the view model's arguments, and both go into one context
 * passed to next().
 */
#include "screens/pay/InstallmentsCoordinator.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/records/FinalizeArguments.hpp"
#include "foundation/step/StepContextualizable.hpp"

#include <string>

namespace tessaline {

void InstallmentsCoordinator::didSelectInstallment(const Installment& installment) {
    const FinalizeArguments arguments{
        .cardIdentifier = fromStepContext<std::string>(step().context, "cardId"),
        .installment = installment,
    };
    const auto& screenArguments = viewModel()->arguments();
    // Without arguments this is false, so the key is still sent, as "false".
    const bool animateBack = screenArguments && screenArguments->animateBackWhenLeaving;
    StepContext context =
        arguments.asContext() +
        StepContext{{"shouldAnimateback", animateBack ? "true" : "false"}, {"clearTop", "false"}};
    next(Step(Module::finalize, std::nullopt, std::move(context)), true);
}

} // namespace tessaline

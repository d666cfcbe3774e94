/*
 * Turns a step's context into typed arguments: without a readable list there is no result.
 */
#include "screens/pay/InstallmentsArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"

#include <string>

namespace tessaline {

std::optional<InstallmentsArguments>
InstallmentsArguments::fromStepContext(const StepContext& context) {
    // The tessaline:: prefix is needed: inside this member the plain name finds the static member,
    // which is no template.
    auto installments =
        tessaline::fromStepContext<std::vector<Installment>>(context, "installments");
    if (!installments)
        return std::nullopt;
    return InstallmentsArguments{
        .installments = std::move(*installments),
        .animateBackWhenLeaving =
            tessaline::fromStepContext<bool>(context, "animateBackWhenLeaving").value_or(false),
    };
}

} // namespace tessaline

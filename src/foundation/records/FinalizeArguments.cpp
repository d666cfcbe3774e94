/*
 * Carries the chosen card and installment option through a step context, each under its own key
 * and independent of the other.
 */
#include "foundation/records/FinalizeArguments.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/step/StepContextualizable.hpp"

#include <utility>

namespace tessaline {

namespace {
constexpr const char* kCardIdentifier = "cardId";
constexpr const char* kInstallment = "installment";
} // namespace

StepContext FinalizeArguments::asContext() const {
    StepContext context;
    // An absent field adds no entry, so reading the context back gives none for it again. The two
    // keys differ, so neither merge can overwrite the other's entry.
    if (cardIdentifier)
        context = std::move(context) + asStepContext(*cardIdentifier, kCardIdentifier);
    if (installment)
        context = std::move(context) + asStepContext(*installment, kInstallment);
    return context;
}

FinalizeArguments FinalizeArguments::fromStepContext(const StepContext& context) {
    // An installment that cannot be read does not cost the card identifier, and the reverse.
    return {tessaline::fromStepContext<std::string>(context, kCardIdentifier),
            tessaline::fromStepContext<Installment>(context, kInstallment)};
}

} // namespace tessaline

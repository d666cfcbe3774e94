/*
 * Reads the card list's arguments from a step's context.
 */
#include "screens/card/ListCardsArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"

namespace tessaline {

ListCardsArguments ListCardsArguments::fromStepContext(const StepContext& context) {
    // The tessaline:: prefix is required: unqualified, the name would find this member function
    // and hide the template.
    return {
        .selectedCard = tessaline::fromStepContext<std::string>(context, "selectedCard"),
        .animateBackWhenLeaving =
            tessaline::fromStepContext<bool>(context, "animateBackWhenLeaving").value_or(false),
    };
}

} // namespace tessaline

/*
 * Turns the two outcomes of the card list into next steps: a chosen card leads to the finalize
 * step, a request for a new card to the add-card step. Both hand on the list step's own
 * back-animation flag, which animatesBack() reads from the view model's arguments.
 */
#include "screens/card/ListCardsCoordinator.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/records/AddCardArguments.hpp"
#include "foundation/records/FinalizeArguments.hpp"
#include "foundation/step/StepContextualizable.hpp"

namespace tessaline {

bool ListCardsCoordinator::animatesBack() const {
    const auto& arguments = viewModel()->arguments();
    // Empty arguments count as false.
    return arguments && arguments->animateBackWhenLeaving;
}

void ListCardsCoordinator::didChooseCard(const Card& card) {
    const FinalizeArguments arguments{
        .cardIdentifier = card.identifier,
        .installment = fromStepContext<Installment>(step().context, "installment"),
    };
    // The flag goes in as text, "true" or "false", like the other values written here.
    StepContext context = arguments.asContext() +
                          StepContext{{"shouldAnimateback", animatesBack() ? "true" : "false"},
                                      {"clearTop", "false"}};
    next(Step(Module::finalize, std::nullopt, std::move(context)), true);
}

void ListCardsCoordinator::didRequestAddCard() {
    const AddCardArguments arguments{.insertion = true,
                                     .from = AddCardOrigin::cardsList,
                                     .animateBackWhenLeaving = animatesBack()};
    next(Step(Module::card, "add", step().context + arguments.asContext()), true);
}

} // namespace tessaline

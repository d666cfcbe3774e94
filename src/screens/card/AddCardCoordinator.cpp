/*
 * Answers two questions for the add-card flow: whether the screen may be left backwards, and which
 * step follows an added card. Both look up the current root controller and read its view model,
 * falling back to defaults when it is not an add-card screen.
 */
#include "screens/card/AddCardCoordinator.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"

#include <utility>

namespace tessaline {

namespace {

std::shared_ptr<AddCardViewController> addCardScreen(const Coordinator& coordinator) {
    return std::dynamic_pointer_cast<AddCardViewController>(coordinator.rootViewController());
}

} // namespace

bool AddCardCoordinator::canHaveBackNavigation() const {
    auto screen = addCardScreen(*this);
    if (!screen || !screen->viewModel()->arguments())
        return true;
    return screen->viewModel()->arguments()->from != AddCardOrigin::other;
}

void AddCardCoordinator::didAddCard(const std::optional<Step>& step,
                                    ViewModel::Continuation completion) {
    if (!step || !completion)
        return;
    auto screen = addCardScreen(*this);
    StepContext own = screen ? screen->viewModel()->step().context : StepContext{};
    const bool animateBack = screen && screen->viewModel()->arguments() &&
                             screen->viewModel()->arguments()->animateBackWhenLeaving;
    // Goes on the right of both merges: a next step carrying "clearTop" "true" still leaves here
    // with "false".
    own = std::move(own) +
          StepContext{{"shouldAnimateback", animateBack ? "true" : "false"}, {"clearTop", "false"}};
    completion(Step(step->module, step->endpoint, step->context + own));
}

} // namespace tessaline

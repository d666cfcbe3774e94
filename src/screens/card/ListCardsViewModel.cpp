/*
 * Fetches the buyer's cards and marks the one the step names. load() sends the request, replaces
 * the stored list, sets the mark and only then calls the success handler, which can therefore read
 * cards() at once. A failure goes to the other handler and leaves the stored list as it was.
 */
#include "screens/card/ListCardsViewModel.hpp"

#include "screens/card/ListCardsRequest.hpp"

#include <utility>

namespace tessaline {

// The arguments are read from the base's step, because the parameter has been moved from by then.
ListCardsViewModel::ListCardsViewModel(Step step, std::shared_ptr<APIClient> client,
                                       Persistence persistence, PaymentContext paymentContext)
    : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                    std::move(paymentContext)),
      arguments_(ListCardsArguments::fromStepContext(this->step().context)) {}

void ListCardsViewModel::load(std::function<void()> successHandler,
                              std::function<void(ErrorPtr)> failureHandler) {
    // The model must be owned by a shared pointer before load() is called, or shared_from_this()
    // throws.
    std::weak_ptr<ListCardsViewModel> weak =
        std::static_pointer_cast<ListCardsViewModel>(shared_from_this());
    client()->sendEnveloped(
        ListCardsRequest{},
        [weak,
         successHandler = std::move(successHandler)](APIResponse<ListCardsResponse> response) {
            auto self = weak.lock();
            if (!self)
                return;
            self->cards_ =
                response.payload ? std::move(response.payload->cards) : std::vector<Card>{};
            const auto& selected = self->arguments_->selectedCard;
            for (auto& card : self->cards_)
                if (selected && card.identifier == *selected) {
                    card.selected = true;
                    break;
                }
            if (successHandler)
                successHandler();
        },
        [failureHandler = std::move(failureHandler)](ErrorPtr error) {
            if (failureHandler)
                failureHandler(std::move(error));
        });
}

} // namespace tessaline

#pragma once

#include "flow/base/StepViewModel.hpp"
#include "foundation/records/Card.hpp"
#include "screens/card/ListCardsArguments.hpp"

#include <tessaline/Error.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

/// The card list's model: the step's arguments, read once, and the buyer's cards once loaded.
/// The list comes straight from the client: its answer's next step is not followed and the
/// stored token is left alone.
class ListCardsViewModel : public StepViewModel {
public:
    ListCardsViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                       PaymentContext paymentContext);

    const std::optional<ListCardsArguments>& arguments() const { return arguments_; }
    /// Empty until loaded; the first card whose identifier is the step's "selectedCard" is
    /// marked selected.
    const std::vector<Card>& cards() const { return cards_; }

    /// GET "cards". An answer without a readable payload is an empty list. The handlers run on
    /// the main queue; the success handler only while the model lives.
    void load(std::function<void()> successHandler, std::function<void(ErrorPtr)> failureHandler);

private:
    std::optional<ListCardsArguments> arguments_;
    std::vector<Card> cards_;
};

} // namespace tessaline

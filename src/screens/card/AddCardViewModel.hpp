#pragma once

#include "flow/base/StepViewModel.hpp"
#include "foundation/records/AddCardArguments.hpp"
#include "screens/card/CardAddition.hpp"

#include <functional>
#include <optional>

namespace tessaline {

/// The add-card screen's model: the step's arguments, read once, and the card of the latest
/// attempt, which it sends. The card stays in memory only. Owned by a shared_ptr; its request
/// holds it weakly. Main thread only.
class AddCardViewModel : public StepViewModel {
public:
    /// The answer's next step, and the action that goes to the step it is given.
    using AddCardSuccessHandler = std::function<void(std::optional<Step> next, Continuation)>;

    AddCardViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                     PaymentContext paymentContext);

    /// None when the step's "insertion" is neither "true" nor "false".
    const std::optional<AddCardArguments>& arguments() const { return arguments_; }
    const std::optional<CardAddition>& cardAddition() const { return cardAddition_; }
    /// Replaces the card of the earlier attempt, also by none.
    void setCardAddition(std::optional<CardAddition> card) { cardAddition_ = std::move(card); }

    /// Sends the card. The success handler gets the answer's next step whether or not its
    /// payload reads. Without a card nothing is sent and the failure handler gets
    /// InternalError::missingParameter at once.
    void submit(AddCardSuccessHandler successHandler, FailureHandler failureHandler);

private:
    std::optional<CardAddition> cardAddition_;
    std::optional<AddCardArguments> arguments_;
};

} // namespace tessaline

#pragma once

#include "flow/base/StepViewModel.hpp"
#include "screens/phone_and_code/InputPhoneArguments.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace tessaline {

/// The phone screen's model: the mode its step asks for, read once. The screen's controller
/// sends the number through the plain submission routine: the answer carries no token.
class InputPhoneViewModel : public StepViewModel {
public:
    InputPhoneViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                        PaymentContext paymentContext)
        : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                        std::move(paymentContext)),
          arguments_(InputPhoneArguments::fromStepContext(this->step().context)) {}

    /// Always present: an unreadable mode signs in.
    const std::optional<InputPhoneArguments>& arguments() const { return arguments_; }

private:
    std::optional<InputPhoneArguments> arguments_;
};

} // namespace tessaline

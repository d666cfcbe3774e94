#pragma once

#include "flow/base/StepViewModel.hpp"
#include "screens/welcome/WelcomeArguments.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace tessaline {

/// The welcome back screen's model: its step's arguments, read once. The welcome request goes
/// through the plain submission routine and leaves the stored token alone.
class WelcomeViewModel : public StepViewModel {
public:
    WelcomeViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                     PaymentContext paymentContext)
        : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                        std::move(paymentContext)),
          arguments_(WelcomeArguments::fromContext(this->step().context)) {}

    /// None when the step lacks one of them.
    const std::optional<WelcomeArguments>& arguments() const { return arguments_; }

private:
    std::optional<WelcomeArguments> arguments_;
};

} // namespace tessaline

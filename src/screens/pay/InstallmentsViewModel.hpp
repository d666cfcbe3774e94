#pragma once

#include "flow/base/StepViewModel.hpp"
#include "screens/pay/InstallmentsArguments.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace tessaline {

/// The installment choice's model: the step's options, read once. It sends nothing.
class InstallmentsViewModel : public StepViewModel {
public:
    InstallmentsViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                          PaymentContext paymentContext)
        : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                        std::move(paymentContext)),
          arguments_(InstallmentsArguments::fromStepContext(this->step().context)) {}

    /// None when the step holds no readable list of options.
    const std::optional<InstallmentsArguments>& arguments() const { return arguments_; }

private:
    std::optional<InstallmentsArguments> arguments_;
};

} // namespace tessaline

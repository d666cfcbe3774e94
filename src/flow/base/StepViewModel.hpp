#pragma once

#include "flow/base/ViewModel.hpp"

#include <memory>
#include <utility>

namespace tessaline {

/// A view model that also keeps the step that opened its screen.
class StepViewModel : public ViewModel {
public:
    StepViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                  PaymentContext paymentContext)
        : ViewModel(std::move(client), std::move(persistence), std::move(paymentContext)),
          step_(std::move(step)) {}

    const Step& step() const { return step_; }

private:
    Step step_;
};

} // namespace tessaline

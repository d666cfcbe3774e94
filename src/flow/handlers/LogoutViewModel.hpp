#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/ViewModel.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

#include <memory>

namespace tessaline {

class StepNavigator;

/// The logout request's view model. It has no screen, so it follows the steps it is given
/// itself: each one becomes the only screen of the flow that signed out. Main thread only.
class LogoutViewModel final : public Authenticator<ViewModel>, public ViewModelDelegate {
public:
    /// A view model that is its own delegate (held weakly, as every delegate is); its steps go
    /// to `flow` (held weakly).
    static std::shared_ptr<LogoutViewModel> create(std::shared_ptr<APIClient> client,
                                                   Persistence persistence,
                                                   PaymentContext paymentContext,
                                                   std::weak_ptr<StepNavigator> flow);

    /// Use create().
    LogoutViewModel(std::shared_ptr<APIClient> client, Persistence persistence,
                    PaymentContext paymentContext, std::weak_ptr<StepNavigator> flow);

    /// Shows `next` as the new root of its flow's stack with the standard animation, whatever
    /// the step itself says about both; once that flow has gone nothing happens.
    void viewModelNavigateNext(const Step& next) override;

private:
    std::weak_ptr<StepNavigator> flow_;
};

} // namespace tessaline

#pragma once

#include "application/auth/Authenticator.hpp"
#include "application/common/base/ViewModel.hpp"
#include "application/common/base/ViewModelDelegate.hpp"
#include "core/networking/APIClient.hpp"
#include "core/persistence/Persistence.hpp"
#include "core/step/Step.hpp"
#include "sdk/PaymentContext.hpp"

#include <memory>

namespace tessaline {

/// The logout request's view model. It has no screen, so it follows the steps it is given
/// itself: each one becomes the only screen of the running flow. Main thread only.
class LogoutViewModel final : public Authenticator<ViewModel>, public ViewModelDelegate {
public:
    /// A view model that is its own delegate (held weakly, as every delegate is).
    static std::shared_ptr<LogoutViewModel> create(std::shared_ptr<APIClient> client,
                                                   Persistence persistence,
                                                   PaymentContext paymentContext);

    /// Use create().
    LogoutViewModel(std::shared_ptr<APIClient> client, Persistence persistence,
                    PaymentContext paymentContext);

    /// Shows `next` as the new root of the running flow's stack with the standard animation,
    /// whatever the step itself says about both; without a running flow nothing happens.
    void viewModelNavigateNext(const Step& next) override;
};

} // namespace tessaline

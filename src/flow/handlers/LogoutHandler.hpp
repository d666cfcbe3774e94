#pragma once

#include "flow/handlers/LogoutViewModel.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"

#include <memory>

namespace tessaline {

/// Signs the user out inside a running flow and restarts the flow where the server says.
/// Main thread only.
class LogoutHandler {
public:
    static LogoutHandler& shared();
    /// Forgets the last logout (its answer then acts as a replaced one's would).
    void resetForTesting();

    /// Posts the logout and shows the answer's step as the new root of `flow`'s stack; when the
    /// request fails, signs the user out here as well and shows the phone sign-in step instead.
    /// Without the payment's client, store or purchase, the delegate hears
    /// InjectionError::dependencyNotRegistered. The step itself is not read.
    void logout(const Step& step, std::shared_ptr<NavigationDelegate> delegate,
                const std::shared_ptr<Injector>& injector, std::weak_ptr<StepNavigator> flow);

    /// The last logout's view model: kept alive here until a newer logout replaces it. A
    /// replaced logout still forgets the user identifier when it succeeds, but stores no token
    /// and shows no step.
    const std::shared_ptr<LogoutViewModel>& service() const { return service_; }

private:
    std::shared_ptr<LogoutViewModel> service_;
};

} // namespace tessaline

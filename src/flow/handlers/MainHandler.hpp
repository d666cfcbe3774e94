#pragma once

#include "flow/core/MainService.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"

#include <memory>

namespace tessaline {

/// Starts a payment flow: asks the payment server where the flow begins for the purchase and
/// shows that step. Main thread only.
class MainHandler {
public:
    static MainHandler& shared();

    /// `navigatable` must be the PaymentScreen (the payment sheet) that started the flow;
    /// otherwise, as when the injector lacks the client, the store or the purchase, the request
    /// fails, or the answer names no step, the delegate's abort receives the error. The screen
    /// shows its loading state while the purchase is posted and its opening status before the
    /// answer's step is followed. From the answer on, the flow's requests (those of the
    /// injector's client) carry the answer's checkout token and session.
    void main(const Step& step, std::shared_ptr<Navigatable> navigatable,
              const std::shared_ptr<Injector>& injector,
              std::shared_ptr<NavigationDelegate> delegate);

    /// The service of the last main request; kept until the next one replaces it.
    const std::shared_ptr<MainService>& service() const { return service_; }

    /// Lets the last service go.
    void resetForTesting() { service_.reset(); }

private:
    std::shared_ptr<MainService> service_;
};

} // namespace tessaline

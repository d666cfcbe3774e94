#pragma once

#include "core/injection/Injector.hpp"
#include "core/navigation/Navigatable.hpp"
#include "core/navigation/NavigationDelegate.hpp"
#include "core/step/Step.hpp"

#include <memory>

namespace tessaline {

/// Starts a payment flow: asks the payment server where the flow begins for the purchase and
/// shows that step. Main thread only.
class MainHandler {
public:
    static MainHandler& shared();

    /// `navigatable` must be the payment sheet that started the flow.
    void main(const Step& step, std::shared_ptr<Navigatable> navigatable,
              const std::shared_ptr<Injector>& injector,
              std::shared_ptr<NavigationDelegate> delegate);
};

} // namespace tessaline

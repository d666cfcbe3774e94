#pragma once

#include "flow/navigation/Navigatable.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/platform/URL.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// What a finish step carries.
struct FinishArguments {
    /// The payment token for the host ("paymentData").
    std::optional<std::string> data;
    /// The step text to show after a successful authorization ("next").
    std::optional<platform::URL> next;

    static FinishArguments fromStepContext(const StepContext& context);
};

/// Ends the flow on the server's finish step: hands the payment token to the host for
/// authorization and brings the host's answer back to the screen that posted the payment.
/// Main thread only.
struct FinishHandler {
    /// Acts only on a finish step. `navigatable` is the screen that asked, if any.
    static void finish(const Step& step, std::shared_ptr<Navigatable> navigatable,
                       std::shared_ptr<NavigationDelegate> delegate);
};

} // namespace tessaline

#pragma once

#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/step/Step.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// What an abort step carries.
struct AbortArguments {
    /// The server's message for the user ("message").
    std::optional<std::string> message;

    static AbortArguments fromStepContext(const StepContext& context);
};

/// Ends the flow in failure on the server's abort step, first showing the server's message
/// when a screen asked. The host always receives NavigationError::abort, also when the host
/// takes the sheet down before the message could show. Main thread only.
struct AbortHandler {
    /// Acts only on an abort step. `sheet`: the coordinator the message shows from, in turn
    /// with what covers the sheet; none when no screen asked.
    static void abort(const Step& step, std::shared_ptr<NavigationDelegate> delegate,
                      std::shared_ptr<Coordinator> sheet);
};

} // namespace tessaline

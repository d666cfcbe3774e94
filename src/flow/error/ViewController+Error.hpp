#pragma once

#include "foundation/networking/APIError.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// Shows an error as a one-button alert over the controller. A server error shows its own
/// description and, once confirmed, the flow the controller is on goes to the step it names
/// (coordinatorOf()); transport and internal
/// errors show the kit's texts; any other error (or none) shows nothing and the completion never
/// runs. Otherwise the completion runs after the user confirms.
void presentError(platform::ui::ViewController& controller, ErrorPtr error,
                  std::function<void()> completion = nullptr);

/// Where the step an alert over the controller names goes once confirmed: to the flow the
/// controller is on (coordinatorOf()), as one no screen asked for; nowhere outside a flow.
std::function<void(const Step&)> stepsOf(const platform::ui::ViewController& controller);

/// The alert presentError() shows, not yet presented: none for an error that shows nothing.
/// After "OK" a server error's step goes to `next` (when it names one), then the completion runs.
std::shared_ptr<platform::ui::AlertController>
errorAlert(ErrorPtr error, std::function<void()> completion, std::function<void(const Step&)> next);

/// The text the error's alert shows: a server error's description, a transport or internal
/// error's text; none for any other error, which shows no alert.
std::optional<std::string> alertMessage(const ErrorPtr& error);

/// The server-error case: after "OK" the flow the controller is on goes to the error's step
/// (when it names one and the controller is on a flow), then the completion runs.
void presentAPIError(platform::ui::ViewController& controller, const APIError& error,
                     std::function<void()> completion = nullptr);

/// An alert with the message and one "OK" button that closes it and then runs the completion.
void presentErrorWithMessage(platform::ui::ViewController& controller, std::string message,
                             std::function<void()> completion = nullptr);

} // namespace tessaline

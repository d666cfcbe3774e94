/*
 * Turns errors into one-button alerts and decides what happens after the button is tapped. The
 * error's dynamic type selects the text, and a type that is not recognised gives no alert at all.
 * For a server error the caller's completion is wrapped so that the step it names is navigated to
 * first. The path to the flow is worked out from the controller before the alert is shown and is
 * held weakly until the tap.
 */
#include "flow/error/ViewController+Error.hpp"

#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/AlertController.hpp>

#include <memory>
#include <optional>
#include <utility>

namespace tessaline {

using platform::ui::AlertAction;
using platform::ui::AlertController;

namespace {

// There is no default case, so a compiler that checks enumerations can point out a newly added
// kind. The generic kind leaves the switch and gets the general text.
std::string text(HTTPError::Kind kind) {
    switch (kind) {
    case HTTPError::Kind::timeout:
        return Localization::errorHttpTimeout();
    case HTTPError::Kind::noInternetConnection:
        return Localization::errorHttpNoInternetConnection();
    case HTTPError::Kind::networkConnectionLost:
        return Localization::errorHttpNetworkConnectionLost();
    case HTTPError::Kind::generic:
        break;
    }
    return Localization::errorGeneric();
}

std::string text(InternalError::Kind kind) {
    switch (kind) {
    case InternalError::Kind::missingPayload:
        return Localization::errorMissingPayload();
    case InternalError::Kind::missingParameter:
        return Localization::errorMissingParameter();
    case InternalError::Kind::passwordsDontMatch:
        return Localization::errorPasswordsDontMatch();
    case InternalError::Kind::noStep:
        return Localization::errorNoStepFound();
    case InternalError::Kind::missingPresentationContext:
        break;
    }
    // Not a text of the strings table: the same in every language.
    return "Missing presentation context";
}

} // namespace

// The casts look at the object's real type. A null error makes each cast give null, so it ends at
// the last return like an unrecognised one.
std::optional<std::string> alertMessage(const ErrorPtr& error) {
    if (const auto* api = dynamic_cast<const APIError*>(error.get()))
        return api->description();
    if (const auto* http = dynamic_cast<const HTTPError*>(error.get()))
        return text(http->kind());
    if (const auto* internal = dynamic_cast<const InternalError*>(error.get()))
        return text(internal->kind());
    return std::nullopt;
}

namespace {

/// After "OK": the server error's step to `navigate` (when it names one), then the completion.
std::function<void()> afterAPIError(const APIError& error, std::function<void()> completion,
                                    std::function<void(const Step&)> navigate) {
    // The step is copied out of the error now, because the returned function runs on a later tap,
    // when the error passed by reference may be gone.
    return
        [next = error.next(), completion = std::move(completion), navigate = std::move(navigate)] {
            if (next && navigate)
                navigate(*next);
            if (completion)
                completion();
        };
}

// A tap on the button first dismisses the alert and then runs the completion. With a server error
// that completion is the function from afterAPIError(), so the full order is dismiss, navigate,
// caller's completion.
std::shared_ptr<AlertController> messageAlert(std::string message,
                                              std::function<void()> completion) {
    auto alert =
        AlertController::create(std::nullopt, std::move(message), AlertController::Style::alert);
    // The alert keeps its action, so the action holds the alert weakly.
    std::weak_ptr<AlertController> weakAlert = alert;
    alert->addAction(AlertAction::create(
        Localization::ok(), AlertAction::Style::defaultStyle,
        [weakAlert, completion = std::move(completion)](AlertAction&) {
            // Only the alert itself is dismissed, never the screen under it.
            if (auto shown = weakAlert.lock(); shown && shown->presentingViewController())
                shown->dismiss(true);
            if (completion)
                completion();
        }));
    alert->view()->setTintColor(Palette::cerise());
    return alert;
}

} // namespace

// The coordinator is looked up here and not at the tap. The weak pointer keeps an open alert from
// prolonging the flow's life: if the flow has ended by then, or there was no coordinator, the step
// is dropped.
std::function<void(const Step&)> stepsOf(const platform::ui::ViewController& controller) {
    auto coordinator = coordinatorOf(controller);
    std::weak_ptr<StepNavigator> flow = coordinator ? coordinator->navigator() : nullptr;
    return [flow](const Step& step) {
        if (auto navigator = flow.lock())
            navigator->navigate(step, nullptr, true);
    };
}

std::shared_ptr<AlertController> errorAlert(ErrorPtr error, std::function<void()> completion,
                                            std::function<void(const Step&)> next) {
    // This pointer looks into the object that the error parameter owns, so it stays valid for the
    // whole function, including its use after the message is built.
    const auto* api = dynamic_cast<const APIError*>(error.get());
    auto message = alertMessage(error);
    if (!message)
        return nullptr;
    // Other kinds of error keep the caller's completion as it is, and the navigation function goes
    // unused for them.
    if (api)
        completion = afterAPIError(*api, std::move(completion), std::move(next));
    return messageAlert(std::move(*message), std::move(completion));
}

void presentError(platform::ui::ViewController& controller, ErrorPtr error,
                  std::function<void()> completion) {
    // A null alert means the error has no text: nothing is presented, and the completion is
    // discarded without being run.
    if (auto alert = errorAlert(std::move(error), std::move(completion), stepsOf(controller)))
        controller.present(alert, true, nullptr);
}

// Skips the type lookup, since the caller already holds a server error, and therefore presents an
// alert in every case.
void presentAPIError(platform::ui::ViewController& controller, const APIError& error,
                     std::function<void()> completion) {
    controller.present(messageAlert(error.description(), afterAPIError(error, std::move(completion),
                                                                       stepsOf(controller))),
                       true, nullptr);
}

void presentErrorWithMessage(platform::ui::ViewController& controller, std::string message,
                             std::function<void()> completion) {
    // The completion is passed on unwrapped, so confirming this alert does not navigate by itself.
    controller.present(messageAlert(std::move(message), std::move(completion)), true, nullptr);
}

} // namespace tessaline

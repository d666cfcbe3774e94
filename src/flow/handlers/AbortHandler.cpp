/*
 * Turns an abort step into a failure report to the delegate, putting an alert in front of it when
 * there is something to show and somewhere to show it. The step context yields the message and the
 * sheet yields the presenter. One closure carries the report and is handed both to the alert's
 * button and to the presentation.
 */
#include "flow/handlers/AbortHandler.hpp"

#include "flow/navigation/NavigationError.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/AlertController.hpp>

#include <utility>

namespace tessaline {

using platform::ui::AlertAction;
using platform::ui::AlertController;

AbortArguments AbortArguments::fromStepContext(const StepContext& context) {
    return AbortArguments{.message = tessaline::fromStepContext<std::string>(context, "message")};
}

void AbortHandler::abort(const Step& step, std::shared_ptr<NavigationDelegate> delegate,
                         std::shared_ptr<Coordinator> sheet) {
    if (step.module != Module::abort || !delegate)
        return;
    auto arguments = AbortArguments::fromStepContext(step.context);
    auto presenter = sheet ? sheet->sheetPresenter() : nullptr;
    // With either one absent the delegate is told in this same call and no alert is made. A step
    // with a message but no sheet, for example, ends here.
    if (!arguments.message || !presenter) {
        delegate->abort(NavigationError::abort());
        return;
    }

    auto alert = AlertController::create(std::nullopt, std::move(*arguments.message),
                                         AlertController::Style::alert);
    // The alert keeps its action, and may outlive the flow: both are held weakly.
    std::weak_ptr<AlertController> weakAlert = alert;
    // The delegate is looked up when the closure runs, not now, so a report that comes after the
    // delegate has gone does nothing.
    auto fail = [weakDelegate = std::weak_ptr<NavigationDelegate>(delegate)] {
        if (auto delegate = weakDelegate.lock())
            delegate->abort(NavigationError::abort());
    };
    alert->addAction(AlertAction::create(Localization::ok(), AlertAction::Style::defaultStyle,
                                         [weakAlert, fail](AlertAction&) {
                                             // The dismissal is skipped when the alert is gone or
                                             // no longer presented, but the failure is reported
                                             // either way.
                                             if (auto shown = weakAlert.lock();
                                                 shown && shown->presentingViewController())
                                                 shown->dismiss(true);
                                             fail();
                                         }));
    alert->view()->setTintColor(Palette::cerise());
    // Taken down before the message could show, the sheet still fails.
    presenter->present(sheet, Presentable(std::move(alert)), nullptr, fail);
}

} // namespace tessaline

/*
 * Carries out the taps on the help button and the legal links. Each tap is logged first and then
 * acts through the screen's weakly held flow delegate or dialog presenter, so it does nothing more
 * when that is gone. Help takes two stages: a dialog is presented, and its positive action moves
 * the flow to the help page.
 */
#include "flow/base/InfoDisplayerViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/base/InfoViewConfiguration.hpp"
#include "foundation/step/StepParser.hpp"
#include "ui/generated/Asset.hpp"

#include <tessaline/platform/ui/BarButtonItem.hpp>

namespace tessaline::detail {

namespace {

// shared_from_this() returns a base pointer, hence the cast; the screen must already be owned by a
// shared_ptr.
std::weak_ptr<ViewControllerBase> weakScreen(ViewControllerBase& screen) {
    return std::static_pointer_cast<ViewControllerBase>(screen.shared_from_this());
}

void closeDialog(const std::weak_ptr<ViewControllerBase>& weak) {
    if (auto screen = weak.lock())
        if (auto messages = screen->messageDelegate())
            messages->dismissMessage();
}

void openPage(ViewControllerBase& screen, Module page) {
    if (auto flow = screen.delegate())
        flow->next(Step(page), true);
}

} // namespace

void addHelpButton(ViewControllerBase& screen, const StepViewModel& viewModel) {
    // The screen keeps its view model for life, so the view model lives while the screen does.
    auto button = platform::ui::BarButtonItem::create(
        Asset::icoInfoNavbar.image(), platform::ui::BarButtonItem::Style::plain,
        [weak = weakScreen(screen), viewModel = &viewModel] {
            // Only a weak pointer is captured, since the screen holds the button through its
            // navigation item and a strong one would keep both alive.
            if (auto living = weak.lock())
                showHelp(*living, *viewModel);
        });
    screen.navigationItem().setRightBarButtonItem(std::move(button));
}

void showHelp(ViewControllerBase& screen, const StepViewModel& viewModel) {
    Analytics::log(
        LearnMoreButtonClickedAnalyticsEvent(viewModel.step(), viewModel.paymentContext()));
    // The current step as a URL string, handed to the help page as "from"; empty when no URL can
    // be built.
    const auto from = StepParser::deParse(viewModel.step());
    auto messages = screen.messageDelegate();
    if (!messages)
        return;
    auto weak = weakScreen(screen);
    // The flow moves on first; the dialog closes after.
    auto goToHelp = [weak, from] {
        if (auto living = weak.lock())
            if (auto flow = living->delegate())
                flow->next(Step(Module::help, std::nullopt, {{"from", from}}), true);
        closeDialog(weak);
    };
    // Both actions hold the screen weakly, so a dialog that outlasts it does nothing.
    messages->presentMessage(std::make_shared<InfoViewConfiguration>(), std::move(goToHelp),
                             [weak] { closeDialog(weak); });
}

void openTerms(ViewControllerBase& screen, const StepViewModel& viewModel) {
    Analytics::log(TermsButtonClickedAnalyticsEvent(viewModel.step(), viewModel.paymentContext()));
    openPage(screen, Module::terms);
}

void openPrivacyPolicy(ViewControllerBase& screen, const StepViewModel& viewModel) {
    Analytics::log(
        PrivacyPolicyButtonClickedAnalyticsEvent(viewModel.step(), viewModel.paymentContext()));
    openPage(screen, Module::privacy);
}

} // namespace tessaline::detail

#include "flow/navigation/NavigatableCoordinator.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/message/MessageCoordinator.hpp"
#include "flow/navigation/CancelMessageViewConfiguration.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <utility>

namespace tessaline {

std::expected<ScreenDependencies, ErrorPtr> ScreenDependencies::resolve(const Injector& injector) {
    auto client = injector.resolve<std::shared_ptr<APIClient>>();
    if (!client || !*client)
        return std::unexpected(InjectionError::dependencyNotRegistered());
    auto persistence = injector.resolve<Persistence>();
    if (!persistence)
        return std::unexpected(InjectionError::dependencyNotRegistered());
    auto paymentContext = injector.resolve<PaymentContext>();
    if (!paymentContext)
        return std::unexpected(InjectionError::dependencyNotRegistered());
    return ScreenDependencies{std::move(*client), std::move(*persistence),
                              std::move(*paymentContext)};
}

NavigatableCoordinatorBase::NavigatableCoordinatorBase(
    Step step, ScreenDependencies dependencies, std::optional<SlideUpScale> scale,
    std::shared_ptr<ViewControllerBase> viewController)
    : Coordinator(scale, std::move(viewController)), step_(std::move(step)),
      paymentContext_(std::move(dependencies.paymentContext)),
      client_(std::move(dependencies.client)), persistence_(std::move(dependencies.persistence)) {}

void NavigatableCoordinatorBase::linkViewController() {
    auto controller = std::static_pointer_cast<ViewControllerBase>(rootViewController());
    auto self = std::static_pointer_cast<NavigatableCoordinatorBase>(shared_from_this());
    controller->setDelegate(std::shared_ptr<Navigatable>(self));
    controller->setScaleProvider(std::shared_ptr<ScaleProvider>(self));
    controller->setScaler(std::shared_ptr<Scaler>(self));
    controller->setMessageDelegate(std::shared_ptr<MessageDelegate>(self));
}

void NavigatableCoordinatorBase::configure(bool hasParent) {
    const bool enabled = hasParent && canHaveBackNavigation();
    rootCoordenable().setEnableSwipeBackGesture(enabled);
    // With a way back the bar styling adds the back arrow, since no left item is set here.
    if (enabled)
        return;
    std::weak_ptr<Coordinator> weakSelf = weak_from_this();
    rootViewController()->navigationItem().setLeftBarButtonItem(CloseBarButton::create([weakSelf] {
        if (auto self = std::static_pointer_cast<NavigatableCoordinatorBase>(weakSelf.lock()))
            self->closeButtonTouched();
    }));
}

void NavigatableCoordinatorBase::closeButtonTouched() {
    // Once the host was asked to authorize, the flow's result is that payment's outcome. Over
    // another presentation this one would wait, and the buyer not see it asked.
    auto flow = this->flow();
    if (!leaveDialog_.expired() || (flow && !flow->canCancel()) || !buyerCanAct())
        return;
    Analytics::log(CloseButtonClickedAnalyticsEvent(step(), paymentContext()));
    // The dialog is kept by this coordinator, so its actions hold it weakly.
    std::weak_ptr<Coordinator> weakSelf = weak_from_this();
    auto answer = [weakSelf](bool leave) {
        if (auto self = std::static_pointer_cast<NavigatableCoordinatorBase>(weakSelf.lock()))
            self->answerLeaveDialog(leave);
    };
    auto dialog = MessageCoordinator::create(
        std::make_shared<CancelMessageViewConfiguration>(), [answer] { answer(false); },
        [answer] { answer(true); });
    // Closing the dialog is staying: whatever waits for the answer must go on.
    std::weak_ptr<MessageCoordinator> weakDialog = dialog;
    if (auto page = dialog->messageViewController())
        page->navigationItem().setLeftBarButtonItem(CloseBarButton::create([weakDialog, answer] {
            if (auto dialog = weakDialog.lock(); dialog && dialog->answer())
                answer(false);
        }));
    leaveDialog_ = dialog;
    present(Presentable(std::move(dialog)), true, nullptr);
}

void NavigatableCoordinatorBase::answerLeaveDialog(bool leave) {
    // The flow's end below may reach the host, who may let this coordinator go.
    auto keepSelf = shared_from_this();
    if (leave) {
        // The flow ends here: what waited for the buyer's answer goes with it.
        if (auto presenter = sheetPresenter())
            presenter->buyerDidLeave();
        cancel();
    }
    dismiss(nullptr, true, nullptr);
}

} // namespace tessaline

#include "flow/navigation/NavigatableCoordinator.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/navigation/CancelMessageViewConfiguration.hpp"
#include "ui/navigation/CloseBarButton.hpp"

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
    Analytics::log(CloseButtonClickedAnalyticsEvent(step(), paymentContext()));
    // The dialog is kept by this coordinator, so its actions hold it weakly.
    std::weak_ptr<Coordinator> weakSelf = weak_from_this();
    auto stay = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->dismiss(nullptr, true, nullptr);
    };
    auto leave = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->cancel();
        self->dismiss(nullptr, true, nullptr);
    };
    presentMessage(std::make_shared<CancelMessageViewConfiguration>(), std::move(stay),
                   std::move(leave));
}

} // namespace tessaline

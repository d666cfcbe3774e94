#include "screens/trust_device/TrustDeviceViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/trust_device/SafeDeviceRequest.hpp"
#include "screens/trust_device/TrustDeviceViewConfiguration.hpp"
#include "screens/trust_device/TrustDeviceViewFull.hpp"
#include "screens/trust_device/TrustDeviceViewReduced.hpp"

#include <utility>

namespace tessaline {

std::weak_ptr<TrustDeviceViewController> TrustDeviceViewController::weakSelf() {
    return std::static_pointer_cast<TrustDeviceViewController>(weak_from_this().lock());
}

void TrustDeviceViewController::loadView() {
    std::weak_ptr<TrustDeviceDelegate> self = weakSelf().lock();
    const TrustDeviceViewConfiguration configuration;
    auto provider = scaleProvider();
    if (provider && provider->scale() == SlideUpScale::reduced)
        setView(TrustDeviceViewReduced::create(std::move(self), configuration));
    else
        setView(TrustDeviceViewFull::create(std::move(self), configuration));
}

void TrustDeviceViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setHidesBackButton(true);
}

void TrustDeviceViewController::send(bool activate) {
    customView()->render(TrustDeviceViewState::pushing(activate));
    auto weak = weakSelf();
    viewModel()->submit(
        SafeDeviceRequest(activate),
        ViewModel::SuccessHandler(
            [weak, activate](std::optional<Step> next, std::function<void()> continuation) {
                auto self = weak.lock();
                if (!self)
                    return;
                self->logEvent(activate, true, std::move(next));
                self->customView()->render(
                    TrustDeviceViewState::updating(activate, std::move(continuation)));
            }),
        [weak, activate](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(activate, false, std::nullopt);
            self->customView()->render(TrustDeviceViewState::error(error));
            self->showError(std::move(error));
        });
}

void TrustDeviceViewController::logEvent(bool activate, bool success,
                                         std::optional<Step> next) const {
    Analytics::log(SafeDeviceScreenButtonClickedAnalyticsEvent(
        viewModel()->paymentContext(),
        activate ? SafeDeviceButton::allow : SafeDeviceButton::notNow, success, std::move(next)));
}

} // namespace tessaline

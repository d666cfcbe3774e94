/*
 * Links the sheet's two buttons to the server. Both taps enter `send`, which renders the pushing
 * state and submits the choice through the view model. A success with a next step renders
 * updating, and the flow moves on only in that state's completion; an error, or a success without
 * a step, ends in `failed`. `sending_` stays set from the tap until one of those two ends, while
 * `failed_` and `closeButton_` outlive a single attempt.
 */
#include "screens/trust_device/TrustDeviceViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/error/ViewController+Error.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "screens/trust_device/SafeDeviceRequest.hpp"
#include "screens/trust_device/TrustDeviceViewConfiguration.hpp"
#include "screens/trust_device/TrustDeviceViewFull.hpp"
#include "screens/trust_device/TrustDeviceViewReduced.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <utility>

namespace tessaline {

// The base class hands out a pointer to its own type, hence the cast. When nothing owns the
// controller any more, the result is simply an empty weak pointer.
std::weak_ptr<TrustDeviceViewController> TrustDeviceViewController::weakSelf() {
    return std::static_pointer_cast<TrustDeviceViewController>(weak_from_this().lock());
}

void TrustDeviceViewController::loadView() {
    // The view stores this weakly, so the view and its controller never keep each other alive.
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
    auto& item = navigationItem();
    // From the second appearance on, the left item may be the null set below. The cast then fails
    // and the button saved earlier is kept.
    if (auto close = std::dynamic_pointer_cast<CloseBarButton>(item.leftBarButtonItem()))
        closeButton_ = std::move(close);
    item.setLeftBarButtonItem(failed_ ? closeButton_ : nullptr);
    item.setHidesBackButton(true);
}

void TrustDeviceViewController::send(bool activate) {
    if (sending_)
        return;
    sending_ = true;
    customView()->render(TrustDeviceViewState::pushing(activate));
    auto weak = weakSelf();
    viewModel()->submit(
        SafeDeviceRequest(activate),
        ViewModel::SuccessHandler(
            [weak, activate](std::optional<Step> next, std::function<void()> continuation) {
                auto self = weak.lock();
                if (!self)
                    return;
                const bool goesOn = next.has_value();
                self->logEvent(activate, true, std::move(next));
                if (!goesOn) {
                    // Nothing to follow: the buyer would be left here with no way out.
                    self->failed(nullptr);
                    return;
                }
                // The next step waits for the button's success. `sending_` is released just before
                // the continuation, which runs even when the controller is gone by then.
                self->customView()->render(TrustDeviceViewState::updating(
                    activate, [weak, continuation = std::move(continuation)] {
                        if (auto self = weak.lock())
                            self->sending_ = false;
                        continuation();
                    }));
            }),
        [weak, activate](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->logEvent(activate, false, std::nullopt);
            self->failed(std::move(error));
        });
}

void TrustDeviceViewController::failed(ErrorPtr error) {
    sending_ = false;
    // The error is passed by copy because the alert below still needs it.
    customView()->render(TrustDeviceViewState::error(error));
    // An answer that is no envelope, or none at all, has no text of its own to show.
    showError(alertMessage(error) ? std::move(error) : HTTPError::generic());
    // Remembered so that `viewWillAppear` puts the close button back if the screen appears again.
    failed_ = true;
    navigationItem().setLeftBarButtonItem(closeButton_);
}

// Logs what the server answered, not what the buyer sees: a success that names no step is logged
// with `success` true before `failed` shows it as an error.
void TrustDeviceViewController::logEvent(bool activate, bool success,
                                         std::optional<Step> next) const {
    Analytics::log(SafeDeviceScreenButtonClickedAnalyticsEvent(
        viewModel()->paymentContext(),
        activate ? SafeDeviceButton::allow : SafeDeviceButton::notNow, success, std::move(next)));
}

} // namespace tessaline

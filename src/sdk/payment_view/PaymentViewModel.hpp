#pragma once

#include "flow/core/MainService.hpp"
#include "foundation/step/Step.hpp"
#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/PaymentView.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

class ZembrioPayCore;

/// The payment view's link to the server and to the host: loads the widgets for the purchase
/// (keeping the checkout facts as every checkout does), keeps those of its latest load, and
/// turns a tap into the kit's next step and a call of the host's delegate. Owned by the payment
/// view's widgets view; holds the core and the host's delegate weakly. Main thread only.
class PaymentViewModel final : public MainService {
public:
    using MainService::MainService;

    std::shared_ptr<ZembrioPayCore> core() const { return core_.lock(); }
    void setCore(std::weak_ptr<ZembrioPayCore> core) { core_ = std::move(core); }
    std::shared_ptr<PaymentViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(std::weak_ptr<PaymentViewDelegate> delegate) {
        viewDelegate_ = std::move(delegate);
    }

    /// The widgets of the last successful load, in display order.
    const std::vector<ZembrioPayWidgetPtr>& widgets() const { return widgets_; }
    /// The widget type of the last successful load, reported in analytics.
    const std::optional<std::string>& widgetType() const { return widgetType_; }

    /// Sends the stored server token when it is the purchase's user's (forgetting any other),
    /// then asks for the widgets. Only the outcome of this model's latest load arrives: on
    /// success its widgets and widget type are kept first, then `successHandler` receives the
    /// answer's next step and its action; a failure reaches `failureHandler` unchanged. An
    /// earlier load's answer still stores the checkout facts, and nothing else.
    void loadContent(SuccessHandler successHandler, FailureHandler failureHandler);

    /// With a step: makes it the kit's next step while the core lives, then tells the host's
    /// delegate while it lives. Without one: nothing.
    void requestFlow(const std::optional<Step>& next);

private:
    std::weak_ptr<ZembrioPayCore> core_;
    std::weak_ptr<PaymentViewDelegate> viewDelegate_;
    std::vector<ZembrioPayWidgetPtr> widgets_;
    std::optional<std::string> widgetType_;
    // Numbers the loads, so that an outcome that is no longer the latest is dropped.
    std::uint64_t latestLoad_ = 0;
};

} // namespace tessaline

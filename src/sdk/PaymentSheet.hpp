#pragma once

#include "flow/core/Core.hpp"
#include "flow/core/CoreDelegate.hpp"
#include "flow/handlers/PaymentScreen.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/PaymentDelegate.hpp>
#include <tessaline/PaymentViewController.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tessaline {

class LoadingView;
class SlideUpTransitioningDelegate;
class ZembrioPayCore;

namespace detail {

// The sheet is both the core's delegate and a screen of the flow, and both interfaces name an
// abort; these faces give each its own.
class SheetCoreDelegate : public CoreDelegate {
public:
    void abort(ErrorPtr error) final { abortWith(std::move(error)); }
    /// Shows the error state, then reports the failure with the error to the host.
    virtual void abortWith(ErrorPtr error) = 0;
};
class SheetNavigatable : public Navigatable {
public:
    void abort(ErrorPtr error) final { abortFlow(std::move(error)); }

protected:
    /// The flow's abort, as any screen asks for it.
    virtual void abortFlow(ErrorPtr error) = 0;
};

} // namespace detail

/// The kit's side of a payment view controller: it owns the flow's per-payment core, receives
/// the flow's ends from it and turns them into calls of the host's PaymentDelegate (held weakly,
/// taken at creation), and shows the loading and the opening status while the flow's first
/// request runs. It holds its controller weakly; every call to the host needs both alive.
/// The host hears of one result per sheet, once nothing covers the sheet: any end after the
/// first, and any authorization asked for after it, is dropped with a warning; an
/// authorization's completion counts only once. Main thread only.
class PaymentViewController::Sheet final : public detail::SheetCoreDelegate,
                                           public detail::SheetNavigatable,
                                           public PaymentScreen,
                                           public std::enable_shared_from_this<Sheet> {
public:
    /// Takes the started kit's purchase, delegate, client and store and makes the flow's core
    /// (the clear-data switch may end the process there). Without a started kit or a recorded
    /// purchase the process stops.
    static std::shared_ptr<Sheet> create(bool shouldShowLoading, bool shouldShowDimmingView);
    /// The kit's side of `controller`.
    static Sheet& of(const PaymentViewController& controller) { return *controller.sheet_; }

    /// Links the controller this sheet serves (weakly).
    void attach(const std::shared_ptr<PaymentViewController>& controller);

    /// This flow's core; none once the controller was released.
    const std::shared_ptr<Core>& core() const { return core_; }
    /// This flow's navigator, which its core keeps; never the slot's, which may belong to
    /// another sheet. None once the controller was released.
    std::shared_ptr<StepNavigator> navigator() const override;
    const std::shared_ptr<ZembrioPayCore>& zembrioPayCore() const { return zembrioPayCore_; }
    /// The host's delegate, while it lives.
    std::shared_ptr<PaymentDelegate> delegate() const { return delegate_.lock(); }
    const PaymentContext& paymentContext() const { return paymentContext_; }
    bool shouldShowLoading() const { return shouldShowLoading_; }
    bool shouldShowDimmingView() const { return shouldShowDimmingView_; }
    const std::shared_ptr<SlideUpTransitioningDelegate>& transitioningDelegate() const {
        return slideupTransitioningDelegate_;
    }
    platform::ui::StatusBarStyle initialStatusBarStyle() const { return initialStatusBarStyle_; }
    std::shared_ptr<PaymentViewController> controller() const { return controller_.lock(); }

    // The controller's view life.
    void loadView(PaymentViewController& controller);
    /// Embeds this flow's navigation controller and goes to the kit's next step, the flow's
    /// requests starting from the checkout and session stored for it (Core::startFromStored());
    /// without its navigator the host receives the failure missingParameter. While another sheet
    /// is up, the controller is refused instead: an error line, no flow, and it is taken off
    /// screen again.
    void viewDidLoad();
    /// The status bar's style for the sheet, and back; a refused sheet leaves it to the one up.
    void viewWillAppear();
    void viewWillDisappear();
    void viewWillLayoutSubviews(PaymentViewController& controller);
    /// Detaches the navigation controller this sheet embedded (only its own), reloads the
    /// widgets of the payment view set up last while the host keeps it, and lets the core go.
    void release(PaymentViewController& controller);

    /// Hides the flow's navigation view so that the loading view shows.
    void loading() override;
    /// Shows the opening status (the trusted-device one for 0.5 s when `deviceTrusted`), then
    /// shows the flow's navigation view, runs `completion`, and logs "Init Completed" and the
    /// first use.
    void render(const Step& step, bool deviceTrusted, std::function<void()> completion) override;

    // CoreDelegate.
    /// The host receives success (also the sheet's own finish as a screen).
    void finish() override;
    void cancel() override;
    void abortWith(ErrorPtr error) override;
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override;

    // Navigatable, as any view controller answers it, through this flow's navigator.
    void next(const Step& step, bool animated) override;
    void back() override;
    /// Nothing: a view controller pushes nothing.
    void push(const Presentable& presentable, bool animated) override;
    /// Presents a view controller over the sheet, in turn with what the flow's screens and the
    /// host present there; anything else is ignored.
    void present(const Presentable& presentable, bool animated,
                 std::function<void()> completion) override;

    struct Token;
    /// Use create().
    Sheet(const Token&, bool shouldShowLoading, bool shouldShowDimmingView,
          std::shared_ptr<ZembrioPayCore> zembrioPayCore);

protected:
    void abortFlow(ErrorPtr error) override;

private:
    /// The root view as the loading view; any other root view stops the process.
    static std::shared_ptr<LoadingView> loadingView(platform::ui::ViewController& controller);
    void complete(const Step& step, bool deviceTrusted, const std::function<void()>& completion);
    /// Whether the result was reported already; then warns that `later` is dropped.
    bool ended(std::string_view later) const;
    void finishWith(const PaymentCompletionResult& result);

    std::weak_ptr<PaymentViewController> controller_;
    std::shared_ptr<Core> core_;
    std::shared_ptr<ZembrioPayCore> zembrioPayCore_;
    std::weak_ptr<PaymentDelegate> delegate_;
    PaymentContext paymentContext_;
    bool shouldShowLoading_;
    bool shouldShowDimmingView_;
    std::shared_ptr<SlideUpTransitioningDelegate> slideupTransitioningDelegate_;
    platform::ui::StatusBarStyle initialStatusBarStyle_;
    // The navigation controller this sheet embedded: the only one its release detaches.
    std::weak_ptr<platform::ui::ViewController> embedded_;
    // The result the host heard of, once it did.
    std::optional<PaymentCompletionResult::Kind> result_;
    // Presented while another sheet was up: it runs no flow and leaves that sheet's status bar.
    bool refused_ = false;
};

/// The kit's own name for a payment view controller's kit side.
using PaymentSheet = PaymentViewController::Sheet;

} // namespace tessaline

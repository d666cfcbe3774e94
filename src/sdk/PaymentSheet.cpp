/*
 * Runs one payment flow inside the host's PaymentViewController, from the opening to the single
 * result the host hears. create builds the sheet, attach ties it to its controller, and
 * viewDidLoad claims the flow slot, embeds the navigation and goes to the first step. render and
 * complete show how the opening went and uncover the flow. Success, cancel and failure all meet in
 * finishWith, where result_ lets just the first through. Controller and delegate are held weakly
 * and looked up at each use, and release drops the core.
 */
#include "sdk/PaymentSheet.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"
#include "flow/base/CustomViewController.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/logger/Log.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"
#include "ui/components/LoadingView.hpp"
#include "ui/components/View+Async.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/presentation/SlideUpPresentationController.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"
#include "ui/presentation/ViewController+ConstrainChild.hpp"

#include <tessaline/PaymentViewController.hpp>

#include <string>
#include <utility>

namespace tessaline {

using platform::ui::Application;
using State = StatusView::State;

namespace {
// Seconds the trusted-device message stays up before the flow is uncovered.
constexpr double kTrustedDeviceStatusSeconds = 0.5;
}

// Defined here and not in the header, so that code elsewhere cannot make a Token and has to go
// through create.
struct PaymentSheet::Token {};

std::shared_ptr<PaymentSheet> PaymentSheet::create(bool shouldShowLoading,
                                                   bool shouldShowDimmingView) {
    // The constructor dereferences the payment context, so its presence is checked before the
    // sheet is made.
    auto facade = detail::FacadeAccess::core();
    if (!facade || !facade->paymentContext() || !facade->paymentContext()->paymentRequest)
        ZembrioPayCore::abort();
    auto sheet = std::make_shared<PaymentSheet>(Token{}, shouldShowLoading, shouldShowDimmingView,
                                                std::move(facade));
    // Needs the finished shared_ptr, so the constructor cannot do it.
    sheet->core_->setDelegate(std::static_pointer_cast<CoreDelegate>(sheet));
    Analytics::log(SDKOpenedAnalyticsEvent(sheet->paymentContext_));
    return sheet;
}

// The later members read zembrioPayCore_, so it has to be initialised first. The order of
// declaration in the class decides that, not the order of this list.
PaymentSheet::Sheet(const Token&, bool shouldShowLoading, bool shouldShowDimmingView,
                    std::shared_ptr<ZembrioPayCore> zembrioPayCore)
    : zembrioPayCore_(std::move(zembrioPayCore)), delegate_(zembrioPayCore_->delegate()),
      paymentContext_(*zembrioPayCore_->paymentContext()), shouldShowLoading_(shouldShowLoading),
      shouldShowDimmingView_(shouldShowDimmingView),
      slideupTransitioningDelegate_(std::make_shared<SlideUpTransitioningDelegate>()) {
    core_ =
        Core::create(paymentContext_, zembrioPayCore_->client(), zembrioPayCore_->persistence());
    // Read now, before viewWillAppear changes the style, so that viewWillDisappear can put it
    // back.
    initialStatusBarStyle_ = Application::shared().statusBarStyle();
}

// Has to come before viewDidLoad, which does nothing without a controller.
void PaymentSheet::attach(const std::shared_ptr<PaymentViewController>& controller) {
    controller_ = controller;
}

// Null once release has dropped the core, so each caller checks it.
std::shared_ptr<StepNavigator> PaymentSheet::navigator() const {
    return core_ ? core_->ownNavigator() : nullptr;
}

// Relies on loadView having made the controller's root view a LoadingView.
std::shared_ptr<LoadingView> PaymentSheet::loadingView(platform::ui::ViewController& controller) {
    return customView<LoadingView>(controller);
}

// View life ------------------------------------------------------------------------------------

void PaymentSheet::loadView(PaymentViewController& controller) {
    controller.setView(std::make_shared<LoadingView>());
}

// Refuses the sheet only when the slot cannot be taken and the flow in it is up; if that flow is
// not up, loading goes on. A sheet without a navigator reports a failure to the host instead of
// showing an empty screen.
void PaymentSheet::viewDidLoad() {
    auto controller = controller_.lock();
    if (!controller)
        return;
    // A flow runs only once the sheet that is up has gone: one sheet shows at a time, and the
    // slot names it.
    if (core_ && !core_->takeSlot() && Core::slotFlowIsUp()) {
        kitLog().error("Payment sheet refused: another payment sheet is up. Present a new "
                       "PaymentViewController once that sheet has been dismissed.");
        // Keeps the appear and disappear calls of this sheet away from the status bar, which the
        // sheet that is up has styled.
        refused_ = true;
        controller->dismiss(false);
        return;
    }
    auto navigator = this->navigator();
    if (!navigator) {
        finishWith(PaymentCompletionResult::failure(InternalError::missingParameter()));
        return;
    }
    // The cast gives null when the host presents the controller in some other way. The flow then
    // runs without a scaler, and shouldShowDimmingView_ has no effect.
    if (auto sheet = std::dynamic_pointer_cast<SlideUpPresentationController>(
            controller->presentationController())) {
        sheet->setShouldShowDimmingView(shouldShowDimmingView_);
        navigator->setScaler(sheet);
        navigator->navigationCoordinator()->setScaler(sheet);
    }
    const auto navigation = navigator->navigationCoordinator()->navigationController();
    const auto& root = controller->view();
    navigation->willMove(controller.get());
    root->addSubview(navigation->view());
    controller->addChild(navigation);
    navigation->didMove(controller.get());
    // Comes after addSubview, because constraints between two views need a common ancestor.
    constrainChild(*controller, *navigation, *root);
    embedded_ = navigation;
    // Also a widget's step, which sends no opening request, starts where the widgets load left
    // the purchase.
    core_->startFromStored();
    navigator->navigate(zembrioPayCore_->next(), shared_from_this(), true);
}

void PaymentSheet::viewWillAppear() {
    if (refused_)
        return;
    Application::shared().setStatusBarStyle(platform::ui::StatusBarStyle::lightContent);
}

void PaymentSheet::viewWillDisappear() {
    if (refused_)
        return;
    Application::shared().setStatusBarStyle(initialStatusBarStyle_);
}

// Layout can run many times, and each pass renders loading again while the flag is set. render
// clears the flag, or a later pass would cover its success state.
void PaymentSheet::viewWillLayoutSubviews(PaymentViewController& controller) {
    if (shouldShowLoading_)
        loadingView(controller)->statusView()->render(State::loading());
}

void PaymentSheet::release(PaymentViewController& controller) {
    // A newer sheet may run its own flow by now: only what this one embedded is detached.
    if (auto navigation = embedded_.lock(); navigation && navigation->parent() == &controller)
        navigation->removeFromParent();
    // The flow has ended: the payment view set up last, if the host still has it, shows what the
    // purchase offers now.
    if (auto facade = detail::FacadeAccess::core())
        if (auto paymentView = facade->view())
            ZembrioPayView::of(*paymentView).load();
    // From here navigator() is null: next, back and abortFlow do nothing, present goes straight to
    // the controller, and a result is told at once.
    core_.reset();
}

// The opening ------------------------------------------------------------------------------------

void PaymentSheet::loading() {
    auto controller = controller_.lock();
    if (!controller)
        return;
    // The last subview is the topmost one, the navigation view that viewDidLoad added. Hiding it
    // uncovers the loading view below; complete shows it again.
    const auto& subviews = controller->view()->subviews();
    if (!subviews.empty())
        subviews.back()->setHidden(true);
}

// Shows the opening's success, then hands over to complete. A trusted device gets its own image
// and text for 0.5 s first; otherwise complete runs at once. If the sheet goes away during the
// wait, the completion is not called.
void PaymentSheet::render(const Step& step, bool deviceTrusted, std::function<void()> completion) {
    auto controller = controller_.lock();
    if (!controller)
        return;
    const auto view = loadingView(*controller);
    std::weak_ptr<PaymentSheet> weakSelf = weak_from_this();
    if (deviceTrusted) {
        view->statusView()->render(State::success(Asset::icoDispositivoSeguroContectado.image(),
                                                  Localization::initialLoadingDeviceTrustedBody()));
        async(*view, kTrustedDeviceStatusSeconds,
              [weakSelf, step, completion = std::move(completion)] {
                  if (auto self = weakSelf.lock())
                      self->complete(step, true, completion);
              });
    } else {
        view->statusView()->render(State::success());
        complete(step, false, completion);
    }
    shouldShowLoading_ = false;
}

void PaymentSheet::complete(const Step& step, bool deviceTrusted,
                            const std::function<void()>& completion) {
    // A sheet whose controller is gone has no flow left to open (the slot may hold a newer one).
    auto controller = controller_.lock();
    if (!controller)
        return;
    // What the completion sets off may reach the host, who may let the controller go.
    auto keepSelf = shared_from_this();
    // The flow's view is shown before the completion runs, so that what the completion sets off is
    // not hidden.
    const auto& subviews = controller->view()->subviews();
    if (!subviews.empty())
        subviews.back()->setHidden(false);
    // Let go before the completion, so that this method does not keep alive a controller the host
    // drops meanwhile. The event below still reads paymentContext_, which is what keepSelf is for.
    controller.reset();
    if (completion)
        completion();
    const auto& usage = UsageStatus::shared();
    // Read before recordFirstUse below; the other way round, the event would never report a first
    // opening.
    const bool firstOpen = !usage.usage();
    Analytics::log(InitCompletedAnalyticsEvent(paymentContext_, firstOpen, deviceTrusted, step));
    usage.recordFirstUse();
}

// The flow's ends --------------------------------------------------------------------------------

namespace {

std::string_view nameOf(PaymentCompletionResult::Kind kind) {
    switch (kind) {
    case PaymentCompletionResult::Kind::failure:
        return "failure";
    case PaymentCompletionResult::Kind::canceled:
        return "canceled";
    case PaymentCompletionResult::Kind::success:
        return "success";
    }
    // Reached just by a value outside the enumerators. With no default label, compilers can warn
    // when a new kind lacks a case.
    return "unknown";
}

/// The host's completion, counted once: a host that answers twice must not end the flow twice.
std::function<void(PaymentAuthorizationResult)>
onlyOnce(std::function<void(PaymentAuthorizationResult)> completion) {
    // Shared, because std::function copies what it holds: with a plain member each copy of the
    // returned function would have its own first call. Here the first call through any copy
    // empties pending, and a later one finds it null and just warns.
    auto pending =
        std::make_shared<std::function<void(PaymentAuthorizationResult)>>(std::move(completion));
    return [pending](PaymentAuthorizationResult result) {
        // Let go before it runs: what it holds may end the flow.
        auto once = std::exchange(*pending, nullptr);
        if (!once) {
            kitLog().warning("The payment authorization's completion was called again: only its "
                             "first call counts.");
            return;
        }
        once(std::move(result));
    };
}

} // namespace

// True once a result is decided, even if the host has not been told yet. It also logs what is
// being ignored, so callers simply return.
bool PaymentSheet::ended(std::string_view later) const {
    if (!result_)
        return false;
    kitLog().warning("The payment sheet already reported its result (" +
                     std::string(nameOf(*result_)) + "): a later " + std::string(later) +
                     " is ignored.");
    return true;
}

// The first result wins: after cancel, a later finish finds result_ set to canceled, logs that
// "result (success)" is ignored and returns, and the host hears canceled alone.
void PaymentSheet::finishWith(const PaymentCompletionResult& result) {
    const auto name = "result (" + std::string(nameOf(result.kind())) + ")";
    if (ended(name))
        return;
    // Set before the host is told, because the telling may wait until nothing covers the sheet,
    // and a second end in that time must not count.
    result_ = result.kind();
    std::weak_ptr<PaymentSheet> weakSelf = weak_from_this();
    // May run after this method has returned, so it copies the result and holds the sheet weakly.
    // If sheet, controller or delegate has gone by then, nobody is told.
    auto tell = [weakSelf, result] {
        auto self = weakSelf.lock();
        auto controller = self ? self->controller_.lock() : nullptr;
        auto delegate = self ? self->delegate_.lock() : nullptr;
        if (controller && delegate)
            delegate->paymentViewControllerDidFinishWith(*controller, result);
    };
    // Once nothing covers the sheet, so that the host's dismissal from its callback takes the
    // sheet down, not what covers it.
    auto navigator = this->navigator();
    // Without a navigator there is no presenter to wait for, so the host is told right away.
    if (navigator)
        navigator->navigationCoordinator()->sheetPresenter()->report(std::move(tell));
    else
        tell();
}

void PaymentSheet::finish() {
    finishWith(PaymentCompletionResult::success());
}

void PaymentSheet::cancel() {
    finishWith(PaymentCompletionResult::canceled());
}

void PaymentSheet::abortWith(ErrorPtr error) {
    // Checked here as well as in finishWith, because the error state is drawn in between: without
    // this, a late failure would draw an error over a sheet that has already ended.
    if (ended("result (failure)"))
        return;
    if (auto controller = controller_.lock())
        loadingView(*controller)->statusView()->render(State::error());
    finishWith(PaymentCompletionResult::failure(std::move(error)));
}

// Asks the host to authorize and leaves result_ unset, so the flow stays open for the answer.
// After a result no request goes out. When the controller or the delegate has gone, the completion
// is not called.
void PaymentSheet::authorizePayment(const Payment& payment,
                                    std::function<void(PaymentAuthorizationResult)> completion) {
    if (ended("authorization request"))
        return;
    auto controller = controller_.lock();
    auto delegate = delegate_.lock();
    if (controller && delegate)
        delegate->paymentViewControllerDidRequestAuthorizationFor(*controller, payment,
                                                                  onlyOnce(std::move(completion)));
}

// Navigatable ------------------------------------------------------------------------------------

void PaymentSheet::next(const Step& step, bool animated) {
    if (auto navigator = this->navigator())
        navigator->navigate(step, shared_from_this(), animated);
}

void PaymentSheet::back() {
    if (auto navigator = this->navigator())
        navigator->navigationCoordinator()->popLast(true);
}

// Hands the error to the navigator's delegate and not to abortWith directly; without a navigator
// or a delegate it is dropped.
void PaymentSheet::abortFlow(ErrorPtr error) {
    if (auto navigator = this->navigator())
        if (auto delegate = navigator->delegate())
            delegate->abort(std::move(error));
}

void PaymentSheet::push(const Presentable& /*presentable*/, bool /*animated*/) {}

void PaymentSheet::present(const Presentable& presentable, bool animated,
                           std::function<void()> completion) {
    // With nothing to present, the completion is not called either.
    const auto& presented = presentable.viewController();
    if (!presented)
        return;
    // In turn with what the flow's screens and the host present over the sheet.
    if (auto navigator = this->navigator()) {
        navigator->navigationCoordinator()->sheetPresenter()->present(nullptr, presentable,
                                                                      std::move(completion));
        return;
    }
    // The fallback once the core is gone. Just this path uses animated; the presenter above is not
    // given it.
    if (auto controller = controller_.lock())
        controller->present(presented, animated, std::move(completion));
}

} // namespace tessaline

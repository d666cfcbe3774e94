#pragma once

#include <gtest/gtest.h>

#include "flow/base/SlidableViewController.hpp"
#include "flow/core/Core.hpp"
#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "flow/navigation/SlidableNavigationController.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/injection/Injector.hpp"
#include "ui/components/Shakeable.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sheettest {

/// Every screen kind but the real ones a test runs: test screens stand in for the rest.
inline std::vector<ScreenKind> allScreenKindsBut(std::initializer_list<ScreenKind> real) {
    auto kinds = tessaline::testing::allScreenKinds();
    for (auto kind : real)
        std::erase(kinds, kind);
    return kinds;
}

/// Virtual time and a fresh application around each test; the navigator slot is emptied and
/// the shake's pending completion dropped afterwards.
class SheetTest : public ::testing::Test {
protected:
    SheetTest() { tessaline::platform::TestHooks::reset(platform::ui::Application::shared()); }
    ~SheetTest() override {
        Core::setNavigator(nullptr);
        tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
        Shakeable::resetForTesting();
    }

    tessaline::testing::VirtualTime time_;
};

/// The sheet's presentation controller, at a height the test chooses; counts the reads of its
/// height and notes each height it is asked for.
class FakeSheet : public ScaleProvider, public Scaler {
public:
    explicit FakeSheet(std::optional<SlideUpScale> height = SlideUpScale::fullScreen)
        : height(height) {}

    std::optional<SlideUpScale> scale() const override {
        ++reads;
        return height;
    }
    void changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) override {
        asked.push_back(scale);
        height = scale;
        completion();
    }

    std::optional<SlideUpScale> height;
    std::vector<SlideUpScale> asked;
    mutable int reads = 0;
};

/// Starts a flow over the real navigator: the navigator in the slot (held only there), telling
/// `sheet` its heights, and its navigation controller as the application's root, on screen.
inline std::shared_ptr<StepNavigator> startFlow(std::shared_ptr<NavigationDelegate> delegate,
                                                std::shared_ptr<Injector> injector,
                                                WeakScaler sheet) {
    auto navigator = std::make_shared<StepNavigator>(std::move(delegate), std::move(injector));
    navigator->navigationCoordinator()->setScaler(std::move(sheet));
    Core::setNavigator(navigator);
    platform::ui::Application::shared().setRootViewController(
        navigator->navigationCoordinator()->navigationController());
    platform::MainLoop::main().runUntilIdle();
    return navigator;
}

/// A host's page that embeds the flow's stack, presented by a new root of the application's,
/// and up: as a payment sheet over the host's screen.
struct HostsSheet {
    std::shared_ptr<platform::ui::ViewController> root;
    std::shared_ptr<platform::ui::ViewController> sheet;
};
inline HostsSheet embedInAHostsSheet(const std::shared_ptr<platform::ui::ViewController>& stack,
                                     bool animated = false) {
    HostsSheet host{platform::ui::ViewController::create(), platform::ui::ViewController::create()};
    platform::ui::Application::shared().setRootViewController(host.root);
    host.sheet->addChild(stack);
    host.sheet->view()->addSubview(stack->view());
    stack->didMove(host.sheet.get());
    host.root->present(host.sheet, animated);
    platform::MainLoop::main().runUntilIdle();
    return host;
}

/// Records the flow's ends as text.
class RecordingDelegate : public NavigationDelegate {
public:
    void cancel() override { calls.push_back("cancel"); }
    void finish() override { calls.push_back("finish"); }
    void abort(ErrorPtr error) override {
        calls.push_back("abort");
        lastError = std::move(error);
    }
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)>) override {
        calls.push_back("authorize " + payment.token);
    }
    void sheetWasTakenDown() override { calls.push_back("sheet taken down"); }

    std::vector<std::string> calls;
    ErrorPtr lastError;
};

/// A step navigator that records the steps it is asked to follow.
class RecordingNavigator : public StepNavigator {
public:
    using StepNavigator::StepNavigator;

    struct Request {
        Module module;
        std::shared_ptr<Navigatable> from;
        bool animated;
    };
    void navigate(const Step& step, std::shared_ptr<Navigatable> from, bool animated) override {
        requests.push_back({step.module, std::move(from), animated});
    }

    std::vector<Request> requests;
};

/// A flow screen that counts its hooks.
class ScreenController : public SlidableViewController {
public:
    void viewDidScale() override { ++didScale; }
    void configNavBar() override {
        ++configuredNavBar;
        SlidableViewController::configNavBar();
    }

    int didScale = 0;
    int configuredNavBar = 0;
};

/// A screen coordinator with a chosen preferred height, linked to its screen as the screen
/// coordinators link theirs (scale provider and scaler).
class ScreenCoordinator : public Coordinator {
public:
    ScreenCoordinator(std::optional<SlideUpScale> scale,
                      std::shared_ptr<ScreenController> controller, PreferredScale preferred)
        : Coordinator(scale, controller), preferred_(preferred) {}

    static std::shared_ptr<ScreenCoordinator>
    make(PreferredScale preferred = PreferredScale::fixed(SlideUpScale::fullScreen),
         std::optional<SlideUpScale> scale = std::nullopt) {
        auto controller = std::make_shared<ScreenController>();
        auto coordinator = Coordinator::create<ScreenCoordinator>(scale, controller, preferred);
        controller->setScaleProvider(coordinator);
        controller->setScaler(coordinator);
        return coordinator;
    }

    PreferredScale preferredScale() const override { return preferred_; }
    ScreenController& screen() const {
        return static_cast<ScreenController&>(*rootViewController());
    }

private:
    PreferredScale preferred_;
};

/// A running flow: a navigator in the slot (held only there), its navigation controller as the
/// application's root and on screen.
class FlowTest : public SheetTest {
protected:
    void SetUp() override {
        delegate_ = std::make_shared<RecordingDelegate>();
        startFlowInSlot();
        platform::ui::Application::shared().setRootViewController(navigation_);
        time_.runUntilIdle();
    }

    /// A new flow reporting to the delegate, in the slot; its stack is not yet shown.
    void startFlowInSlot() {
        auto navigator =
            std::make_shared<RecordingNavigator>(delegate_, std::make_shared<DependencyInjector>());
        navigator_ = navigator;
        root_ = navigator->navigationCoordinator();
        navigation_ =
            std::static_pointer_cast<SlidableNavigationController>(root_->navigationController());
        Core::setNavigator(std::move(navigator));
    }

    RecordingNavigator& navigator() const { return *navigator_.lock(); }
    std::vector<const platform::ui::ViewController*> stack() const {
        std::vector<const platform::ui::ViewController*> controllers;
        for (const auto& controller : navigation_->viewControllers())
            controllers.push_back(controller.get());
        return controllers;
    }
    /// Pushes a new screen from the root, without animation.
    std::shared_ptr<ScreenCoordinator>
    pushScreen(PreferredScale preferred = PreferredScale::fixed(SlideUpScale::fullScreen)) {
        auto screen = ScreenCoordinator::make(preferred);
        root_->push(screen, nullptr, false, {});
        time_.runUntilIdle();
        return screen;
    }

    std::shared_ptr<RecordingDelegate> delegate_;
    std::weak_ptr<RecordingNavigator> navigator_;
    std::shared_ptr<NavigationCoordinator> root_;
    std::shared_ptr<SlidableNavigationController> navigation_;
};

} // namespace tessaline::sheettest

/*
 * Checks how a NavigatableCoordinator is built from a step and injected dependencies, who holds
 * whom afterwards, and how its screen moves the flow on or offers to leave it. The fixture's
 * make() fills a new injector and creates one of two small coordinators, which differ in whether
 * they allow going back. Tests that need a live screen push the coordinator on root_ and let the
 * clock run idle before acting; the others look at the coordinator alone. What reaches the flow is
 * read from navigator().requests and delegate_->calls.
 */
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/Analytics.hpp"
#include "flow/message/MessageCoordinator.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;
using screentest::ScreenViewController;
using screentest::ScreenViewModel;

/// A screen that cannot be left backwards (the default).
class ClosingCoordinator : public NavigatableCoordinator<ScreenViewController, ScreenViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;
};

/// A screen that may be left backwards.
class BackCoordinator : public NavigatableCoordinator<ScreenViewController, ScreenViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;
    // This is half of the condition for going back. The other half is a screen underneath, which
    // configure() is told about.
    bool canHaveBackNavigation() const override { return true; }
};

class NavigatableCoordinatorTest : public FlowTest {
protected:
    // These are the values create() needs: leaving out the client, the store or the purchase makes
    // it fail, as the test of missing dependencies shows.
    void registerAll(Injector& injector) {
        injector.registerValue(server_.client);
        injector.registerValue(screentest::defaultsStore());
        injector.registerValue(purchase_);
    }
    // The injector ends with this call, so whatever the coordinator needs later it must have taken
    // during create(). A failed creation is recorded as a test failure and answered with null, so
    // the caller's test goes on unless it asserts on the result.
    template <class C = ClosingCoordinator> std::shared_ptr<C> make(const Step& step) {
        DependencyInjector injector;
        registerAll(injector);
        auto made = C::template create<C>(step, injector, SlideUpScale::reduced);
        EXPECT_TRUE(made.has_value());
        return made ? *made : nullptr;
    }

    // Declared before the client, the purchase and the driver, so it is set up ahead of them and
    // destroyed after them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient server_;
    PaymentContext purchase_ = screentest::purchase("user-1");
    tessaline::testing::UIDriver driver_;
};

TEST_F(NavigatableCoordinatorTest, AScreenIsBuiltFromItsStepAndThePaymentsDependencies) {
    auto coordinator = make(Step(Module::profile, "", {{"origin", "widget"}}));
    ASSERT_TRUE(coordinator);

    EXPECT_EQ(coordinator->step().module, Module::profile);
    EXPECT_EQ(coordinator->client(), server_.client);
    EXPECT_EQ(coordinator->paymentContext().paymentRequest, purchase_.paymentRequest);
    // make() passes the reduced scale as the parent's, so finding it here shows that the argument
    // reached the coordinator.
    EXPECT_EQ(coordinator->parentScale(), SlideUpScale::reduced);
    EXPECT_FALSE(coordinator->canHaveBackNavigation());

    auto viewModel = coordinator->viewModel();
    EXPECT_EQ(viewModel->step().context, (StepContext{{"origin", "widget"}}));
    EXPECT_EQ(viewModel->client(), server_.client);
    EXPECT_EQ(viewModel->paymentContext().marketplaceId, "marketplace-1");

    // Every link back from the screen is the coordinator, held weakly.
    auto controller = coordinator->viewController();
    EXPECT_EQ(controller->viewModel(), viewModel);
    EXPECT_EQ(controller->coordinator(), coordinator);
    // The coordinator serves several interfaces at once. The cast names the one being compared, so
    // the check is about that part of the object.
    EXPECT_EQ(controller->delegate().get(), static_cast<Navigatable*>(coordinator.get()));
    EXPECT_EQ(controller->messageDelegate().get(),
              static_cast<MessageDelegate*>(coordinator.get()));
    EXPECT_EQ(controller->scaleProvider().get(), static_cast<ScaleProvider*>(coordinator.get()));
    EXPECT_EQ(controller->scaler().get(), static_cast<Scaler*>(coordinator.get()));
    EXPECT_EQ(viewModel->delegate().get(), static_cast<ViewModelDelegate*>(controller.get()));

    // With the three handles reset, nothing outside holds the screen. A strong link from the
    // controller back to the coordinator would close a cycle, and these weak pointers would not
    // expire.
    std::weak_ptr<ClosingCoordinator> weak = coordinator;
    std::weak_ptr<ScreenViewController> weakController = controller;
    coordinator.reset(), controller.reset(), viewModel.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakController.expired());
}

TEST_F(NavigatableCoordinatorTest, AMissingDependencyBuildsNoScreen) {
    struct Case {
        const char* name;
        bool client;
        bool store;
        bool purchase;
    };
    const Case cases[] = {
        {"nothing", false, false, false},
        {"no client", false, true, true},
        {"no store", true, false, true},
        {"no purchase", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the injector exists. In the row without a store, for example, the
        // injector takes a reference to the client, and the inner block must end before the count
        // is compared.
        const auto clientUses = server_.client.use_count();
        {
            DependencyInjector injector;
            if (c.client)
                injector.registerValue(server_.client);
            if (c.store)
                injector.registerValue(screentest::defaultsStore());
            if (c.purchase)
                injector.registerValue(purchase_);
            auto made = ClosingCoordinator::create<ClosingCoordinator>(Step(Module::profile),
                                                                       injector, std::nullopt);
            // A creation that succeeds has no error to read, so the test stops here instead of
            // going on to the type check.
            ASSERT_FALSE(made);
            EXPECT_TRUE(dynamic_cast<const InjectionError*>(made.error().get()));
        }
        EXPECT_EQ(server_.client.use_count(), clientUses) << "nothing obtained is kept";
    }
}

TEST_F(NavigatableCoordinatorTest, TheScreenMovesTheFlowOnAnimatedThroughItsCoordinator) {
    auto coordinator = make(Step(Module::profile));
    auto controller = coordinator->viewController();
    // The screen is put on the stack without animation and settled, so the one request counted
    // below comes from the screen's call.
    root_->push(coordinator, nullptr, false, {});
    time_.runUntilIdle();

    controller->viewModelNavigateNext(Step(Module::finalize));
    ASSERT_EQ(navigator().requests.size(), 1u);
    EXPECT_EQ(navigator().requests[0].module, Module::finalize);
    EXPECT_EQ(navigator().requests[0].from.get(), static_cast<Navigatable*>(coordinator.get()));
    EXPECT_TRUE(navigator().requests[0].animated);

    // Once the coordinator is gone the screen's steps are dropped.
    navigator().requests.clear();
    // root_ holds the coordinator as well, so resetting the local handle alone would not end it.
    // The test keeps the controller, which can then call a coordinator that no longer exists.
    root_->release(*controller);
    coordinator.reset();
    controller->viewModelNavigateNext(Step(Module::finalize));
    EXPECT_TRUE(navigator().requests.empty());
}

TEST_F(NavigatableCoordinatorTest, OnlyAScreenWithAWayBackOverAnotherGoesWithoutTheCloseButton) {
    struct Case {
        const char* name;
        bool canGoBack;
        bool hasParent;
    };
    // The rows are the four combinations of the two flags. The last one, where both hold, expects
    // the swipe gesture and an empty left side; the other three get the close button and no swipe.
    const Case cases[] = {
        {"way back, first screen", true, false},
        {"no way back, over another", false, true},
        {"no way back, first screen", false, false},
        {"way back, over another", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<NavigatableCoordinatorBase> coordinator;
        if (c.canGoBack)
            coordinator = make<BackCoordinator>(Step(Module::card));
        else
            coordinator = make<ClosingCoordinator>(Step(Module::card));
        coordinator->configure(c.hasParent);

        const bool wayBack = c.canGoBack && c.hasParent;
        // Both coordinator classes are built on ScreenViewController, which makes this downcast
        // from the base's root controller valid.
        auto& controller = static_cast<ScreenViewController&>(*coordinator->rootViewController());
        EXPECT_EQ(controller.enableSwipeBackGesture(), wayBack);
        const auto& left = controller.navigationItem().leftBarButtonItem();
        if (wayBack)
            EXPECT_EQ(left, nullptr) << "the bar's styling adds the back arrow";
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<CloseBarButton>(left));
    }
}

/// Notes each event's name and whether a dialog was up when it came.
class RecordingProvider : public AnalyticsProvider {
public:
    explicit RecordingProvider(tessaline::testing::UIDriver& driver) : driver_(driver) {}
    void log(const AnalyticsEvent& event) override {
        // Looks at the screen at the moment of logging, so the order ends up in the text: an event
        // logged too late would read "Close Button Clicked (dialog up)" and fail the comparison.
        events.push_back(event.name() + (driver_.find<MessageView>() ? " (dialog up)" : ""));
    }
    std::vector<std::string> events;

private:
    tessaline::testing::UIDriver& driver_;
};

TEST_F(NavigatableCoordinatorTest, TheLeaveDialogLetsTheBuyerStayOrLeave) {
    auto provider = std::make_shared<RecordingProvider>(driver_);
    Analytics::registerProvider(provider);
    // The destructor also runs when a failed ASSERT leaves the test early, so a provider that
    // refers to this fixture's driver does not stay registered for the next test.
    struct ForgetProviders {
        ~ForgetProviders() { Analytics::resetForTesting(); }
    } forget;
    auto coordinator = make(Step(Module::profile));
    // Without a screen underneath, configure() puts the close button on the left, and that is the
    // button tapped below.
    coordinator->configure(false);
    root_->push(coordinator, nullptr, false, {});
    time_.runUntilIdle();
    auto close = coordinator->rootViewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(close);

    ASSERT_TRUE(driver_.tap(*close));
    EXPECT_EQ(provider->events, std::vector<std::string>{"Close Button Clicked"})
        << "logged before the dialog is presented";
    // The dialog is looked for once its transition has had its time; the tap merely starts it.
    time_.advance(kModalTransitionDuration);
    auto dialog = driver_.find<MessageView>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), Localization::cancelTitle());
    EXPECT_EQ(dialog->bodyLabel()->attributedText().string(), Localization::cancelBody());
    EXPECT_EQ(dialog->imageView()->image(), Asset::icoSair.image());
    EXPECT_TRUE(coordinator->rootViewController()->view()->isVisible());

    // The primary button stays.
    ASSERT_TRUE(driver_.tap(Localization::cancelPrimaryButtonTitle()));
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>());
    // Staying must leave no trace in the flow: no call to the delegate, and the same single screen
    // on the stack.
    EXPECT_TRUE(delegate_->calls.empty());
    EXPECT_EQ(stack(), std::vector<const platform::ui::ViewController*>{
                           coordinator->rootViewController().get()});

    // The secondary button leaves: the flow hears of the cancellation, then the dialog closes.
    ASSERT_TRUE(driver_.tap(*close));
    time_.advance(kModalTransitionDuration);
    ASSERT_TRUE(driver_.tap(Localization::cancelSecondaryButtonTitle()));
    // Read before the clock moves, so the cancellation has to arrive with the tap itself and not
    // at the end of the dialog's fade.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>());
}

} // namespace
} // namespace tessaline::sheettest
